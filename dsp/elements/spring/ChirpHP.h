#pragma once

#include "SteppedElement.h"
#include "elements/DoublePair.h"

#include <cmath>
#include <numbers>
#include <type_traits>

namespace sarvane
{

/** First-order high-pass at the input of a spring loop:
    H(z) = (1 + r)/2 · (1 − z⁻¹)/(1 − r·z⁻¹),  r = tan(π/4 − π·cutoff/fs),
    the bilinear transform of s/(s + ωc) with the −3 dB point exactly at `cutoff`.

    Per sample: y = gainA·x − gainB·x1 + r·y1. States are pairs (lane = channel): process runs
    channel one, processStereo both (SteppedElement). The owner sets `cutoff` and calls updateCoefficients after a
    rate or cutoff change. Audio thread, or the owner's preparation. */
class ChirpHP final : public SteppedElement<ChirpHP>
{
public:
    ChirpHP() noexcept { updateCoefficients(); }

    /** Stores the rate only; the owner then calls updateCoefficients. */
    void setSampleRate (float rate) noexcept override { sampleRate = rate; }

    void updateCoefficients() noexcept
    {
        pole = std::tan (std::numbers::pi / 4.0 - std::numbers::pi * static_cast<double> (cutoff) / static_cast<double> (sampleRate));
        gainA = (pole + 1.0) * 0.5;
        gainB = gainA;
    }

    void reset() noexcept override
    {
        x1 = DoublePair{};
        y1 = DoublePair{};
    }

    float cutoff = 40.0f; ///< −3 dB point in Hz
    double gainA = 0.0, gainB = 0.0, pole = 0.0;
    DoublePair x1{}, y1{}; ///< last input and output, per lane

    /** Coefficients and one channel's (double) or both channels' (DoublePair) states in locals for
        a run of samples, written back when the run ends. */
    template <typename V>
    struct Lanes
    {
        explicit Lanes (ChirpHP& f) noexcept
            : filter (f)
            , a (f.gainA)
            , b (f.gainB)
            , r (f.pole)
            , x (loadLanes<V> (f.x1))
            , y (loadLanes<V> (f.y1))
        {
        }
        /** Channel one of two filters with the same coefficients, one in each lane of a pair. */
        Lanes (ChirpHP& first, ChirpHP& second) noexcept
            requires std::is_same_v<V, DoublePair>
            : filter (first), partner (&second), a (first.gainA), b (first.gainB), r (first.pole), x{ first.x1[0], second.x1[0] }, y{ first.y1[0], second.y1[0] }
        {
        }
        ~Lanes()
        {
            if (partner == nullptr)
            {
                storeLanes (x, filter.x1);
                storeLanes (y, filter.y1);
            }
            else
            {
                storeLanes (x, filter.x1, partner->x1);
                storeLanes (y, filter.y1, partner->y1);
            }
        }
        Lanes (const Lanes&) = delete;
        Lanes& operator= (const Lanes&) = delete;

        V step (V in) noexcept
        {
            y = a * in - b * x + r * y;
            x = in;
            return y;
        }

        ChirpHP& filter;
        ChirpHP* partner = nullptr; ///< the filter in lane 1, when two filters share a run
        const double a, b, r;
        V x, y;
    };
};

} // namespace sarvane
