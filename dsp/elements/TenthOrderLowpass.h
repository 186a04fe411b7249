#pragma once

#include "CommonBase.h"
#include "DoublePair.h"

#include <array>
#include <cstddef>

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
    set each loads for a sample rate. Histories are kept as pairs (lane = channel): process runs
    channel one, processStereo both with the same coefficients, processBlock a run of samples of
    one channel (double) or both (DoublePair) with the state held in locals. Audio thread, or the
    owner's preparation. */
class TenthOrderLowpass : public CommonBase
{
public:
    void reset() noexcept override
    {
        x = {};
        y = {};
    }

    void process (double& sample) noexcept override
    {
        Lanes<double> run (*this);
        sample = run.step (sample);
    }

    void processStereo (double& left, double& right) noexcept
    {
        Lanes<DoublePair> run (*this);
        const DoublePair out = run.step (DoublePair{ left, right });
        left = out[0];
        right = out[1];
    }

    /** Filters `count` samples in place: channel one (V = double) or both channels (DoublePair). */
    template <typename V>
    void processBlock (V* samples, int count) noexcept
    {
        Lanes<V> run (*this);
        for (int n = 0; n < count; ++n)
            samples[n] = run.step (samples[n]);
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

protected:
    TenthOrderLowpass() = default;
};

} // namespace sarvane
