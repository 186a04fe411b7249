#pragma once

#include "SteppedElement.h"
#include "elements/DoublePair.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>

namespace sarvane
{

/** Coefficients of a tenth-order low-pass with all ten zeros at the Nyquist frequency:
    H(z) = b0·(1 + z⁻¹)¹⁰ / (1 − c1·z⁻¹ − … − c10·z⁻¹⁰). */
struct TenthOrderDesign
{
    double nominalRateHz;     ///< the rate the design is made for
    std::array<double, 6> b;  ///< b0 … b5 = b0·[1, 10, 45, 120, 210, 252]; b6 … b10 mirror them
    std::array<double, 10> c; ///< c1 … c10, the feedback coefficients as they are added
};

/** Tenth-order Chebyshev type I low-pass designed for 44100 Hz: half-power point at 5000 Hz,
    passband between unity (at DC) and 1/0.995 (0.0435 dB of ripple). The other rates' sets are
    made by tools/design with the same rule. */
inline constexpr TenthOrderDesign chebyshevLowpass5kHzAt44100 = {
    44100.0,
    { 2.43483470815822e-07, 2.43483470815822e-06, 1.0956756186712e-05, 2.92180164978987e-05, 5.11315288713227e-05, 6.13578346455872e-05 },
    { 7.61910976108542, -27.0827109419514, 58.9604193403119, -86.8723830484039, 90.3767267027423, -67.1587946228806, 35.1726670625327, -12.4194322348154, 2.66939547442559, -0.26524682012074 }
};

/** A tenth-order direct-form-I low-pass on one or two channels:
    y = b0·(x + x10) + b1·(x1 + x9) + … + b5·x5 + c1·y1 + … + c10·y10, then y ← (y + 1e-20) − 1e-20,
    which keeps denormals out of the recursion.

    The base of ChirpDownSampleFilter and SpringLowpassFilter, which differ only in the coefficient
    set each loads for a sample rate (RateDesignedLowpass). Histories are kept as pairs (lane =
    channel): process runs channel one, processStereo both with the same coefficients
    (SteppedElement), processBlock a run of samples of one channel (double) or both (DoublePair)
    with the state held in locals. Audio thread, or the owner's preparation. */
class TenthOrderLowpass : public SteppedElement<TenthOrderLowpass>
{
public:
    void reset() noexcept override
    {
        x = {};
        y = {};
    }

    /** Filters `count` samples in place: channel one (V = double) or both channels (DoublePair),
        with the same arithmetic as process (see BlockLanes). */
    template <typename V>
    void processBlock (V* samples, int count) noexcept
    {
        BlockLanes<V> run (*this);
        for (int start = 0; start < count; start += BlockLanes<V>::chunk)
        {
            const int length = std::min (BlockLanes<V>::chunk, count - start);
            for (int n = 0; n < length; ++n)
                samples[start + n] = run.step (n, samples[start + n]);
            run.nextChunk (length);
        }
    }

    /** Loads a coefficient set; the histories stay. */
    void setCoefficients (const TenthOrderDesign& design) noexcept
    {
        b = design.b;
        c = design.c;
    }

    std::array<double, 6> b = chebyshevLowpass5kHzAt44100.b;
    std::array<double, 10> c = chebyshevLowpass5kHzAt44100.c;
    std::array<DoublePair, 10> x{}; ///< x[k] = input n − 1 − k, per lane
    std::array<DoublePair, 10> y{}; ///< y[k] = output n − 1 − k, per lane

    /** The filter's coefficients and one channel's (double) or both channels' (DoublePair)
        histories in locals for a run of samples, written back when the run ends. */
    template <typename V>
    struct Lanes
    {
        explicit Lanes (TenthOrderLowpass& f) noexcept
            : filter (f)
            , b (f.b)
            , c (f.c)
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                xs[k] = loadLanes<V> (f.x[k]);
                ys[k] = loadLanes<V> (f.y[k]);
            }
        }
        ~Lanes()
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                storeLanes (xs[k], filter.x[k]);
                storeLanes (ys[k], filter.y[k]);
            }
        }
        Lanes (const Lanes&) = delete;
        Lanes& operator= (const Lanes&) = delete;

        V step (V in) noexcept
        {
            // The terms that do not involve the newest output are summed while it is being
            // computed; the recursion then waits only for c1·y1, one addition and the flush.
            const V forward = b[0] * (in + xs[9]) + b[1] * (xs[0] + xs[8]) + b[2] * (xs[1] + xs[7]) + b[3] * (xs[2] + xs[6]) + b[4] * (xs[3] + xs[5]) + b[5] * xs[4];
            const V older = ((((c[9] * ys[9] + c[8] * ys[8]) + (c[7] * ys[7] + c[6] * ys[6])) + ((c[5] * ys[5] + c[4] * ys[4]) + (c[3] * ys[3] + c[2] * ys[2]))) + c[1] * ys[1]);
            V out = (forward + older) + c[0] * ys[0];
            out = (out + 1e-20) - 1e-20;
            for (std::size_t k = 9; k > 0; --k)
            {
                xs[k] = xs[k - 1];
                ys[k] = ys[k - 1];
            }
            xs[0] = in;
            ys[0] = out;
            return out;
        }

        TenthOrderLowpass& filter;
        const std::array<double, 6> b; // copies: stores through the sample pointer cannot touch them
        const std::array<double, 10> c;
        std::array<V, 10> xs, ys;
    };

    /** Like Lanes, for runs of up to `chunk` samples: the histories are arrays along which the
        samples run instead of being shifted, and the newest output stays in a register. Owners
        may step several filters in one loop, so that their recursions overlap. Each chunk ends
        with nextChunk, which also brings the histories where the destructor stores them from. */
    template <typename V>
    struct BlockLanes
    {
        static constexpr int chunk = 128;

        explicit BlockLanes (TenthOrderLowpass& f) noexcept
            : filter (f)
            , b (f.b)
            , c (f.c)
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                xs[9 - k] = loadLanes<V> (f.x[k]);
                ys[9 - k] = loadLanes<V> (f.y[k]);
            }
            newest = ys[9];
        }
        /** Channel one of two filters with the same coefficients, one in each lane of a pair:
            each lane computes what its filter's own run computes. */
        BlockLanes (TenthOrderLowpass& first, TenthOrderLowpass& second) noexcept
            requires std::is_same_v<V, DoublePair>
            : filter (first), partner (&second), b (first.b), c (first.c)
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                xs[9 - k] = DoublePair{ first.x[k][0], second.x[k][0] };
                ys[9 - k] = DoublePair{ first.y[k][0], second.y[k][0] };
            }
            newest = ys[9];
        }
        ~BlockLanes()
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                if (partner == nullptr)
                {
                    storeLanes (xs[9 - k], filter.x[k]);
                    storeLanes (ys[9 - k], filter.y[k]);
                }
                else
                {
                    storeLanes (xs[9 - k], filter.x[k], partner->x[k]);
                    storeLanes (ys[9 - k], filter.y[k], partner->y[k]);
                }
            }
        }
        BlockLanes (const BlockLanes&) = delete;
        BlockLanes& operator= (const BlockLanes&) = delete;

        /** Sample n (0 ≤ n < chunk) of the present chunk. */
        V step (int n, V in) noexcept
        {
            const V* xp = xs.data() + n; // xp[9 − k] = x[n − 1 − k]
            const V* yp = ys.data() + n;
            const V forward = b[0] * (in + xp[0]) + b[1] * (xp[9] + xp[1]) + b[2] * (xp[8] + xp[2]) + b[3] * (xp[7] + xp[3]) + b[4] * (xp[6] + xp[4]) + b[5] * xp[5];
            const V older = ((((c[9] * yp[0] + c[8] * yp[1]) + (c[7] * yp[2] + c[6] * yp[3])) + ((c[5] * yp[4] + c[4] * yp[5]) + (c[3] * yp[6] + c[2] * yp[7]))) + c[1] * yp[8]);
            V out = (forward + older) + c[0] * newest;
            out = (out + 1e-20) - 1e-20;
            xs[static_cast<std::size_t> (10 + n)] = in;
            ys[static_cast<std::size_t> (10 + n)] = out;
            newest = out;
            return out;
        }

        /** Moves on after a chunk of `length` samples. */
        void nextChunk (int length) noexcept
        {
            for (std::size_t k = 0; k < 10; ++k)
            {
                xs[k] = xs[static_cast<std::size_t> (length) + k];
                ys[k] = ys[static_cast<std::size_t> (length) + k];
            }
        }

        TenthOrderLowpass& filter;
        TenthOrderLowpass* partner = nullptr; ///< the filter in lane 1, when two filters share a run
        const std::array<double, 6> b;
        const std::array<double, 10> c;
        std::array<V, 10 + chunk> xs, ys; // xs[9 + n] = x[n − 1], ys likewise
        V newest;
    };

protected:
    TenthOrderLowpass() = default;
};

/** A TenthOrderLowpass whose coefficient set follows the rate: `Filter::designForRate (rate)`
    picks it. */
template <typename Filter>
class RateDesignedLowpass : public TenthOrderLowpass
{
public:
    /** Stores the rate and loads the coefficient set of its band; the histories stay. */
    void setSampleRate (float rate) noexcept final
    {
        sampleRate = rate;
        setCoefficients (Filter::designForRate (rate));
    }

protected:
    RateDesignedLowpass() = default;
};

} // namespace sarvane
