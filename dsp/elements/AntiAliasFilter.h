#pragma once

#include <array>
#include <cstddef>

namespace sarvane
{

/** Sixth-order Butterworth low-pass for 2× oversampling and impulse-response rate conversion.

    H(s) = 1 / B₆(s/ωc), B₆ the sixth-order Butterworth polynomial, mapped by the bilinear transform
    with the cutoff prewarped (K = tan(π·fc/F)) and normalised to unity gain at DC. The design uses a
    nominal rate F picked by band from `sampleRate` and runs unchanged at the actual rate, so within
    a band the cutoff scales with the actual rate; at 88200 Hz and 96000 Hz with mode 3 it is exactly
    20 kHz. `mode` picks fc: 1 → 10 kHz, 2 → 15 kHz, anything else → 20 kHz (bands below 34050 Hz
    always use 20 kHz).

    A plain value type with two channel states, channel[0] and channel[1]. The owner sets
    `sampleRate` and `mode`, calls update() on rate changes (message thread while preparing, or
    audio thread) and runs the per-sample and block operations on the audio thread. A coefficient change keeps the states. */
class AntiAliasFilter
{
public:
    AntiAliasFilter() = default;

    /** Clears both channel states; coefficients and settings stay. */
    void reset() noexcept;

    /** Recomputes the coefficients from `sampleRate` and `mode`. */
    void update() noexcept;

    /** One sample through channel `ch` (0 or 1). */
    double processSample (double x, std::size_t ch = 0) noexcept { return run (x, channel[ch]); }
    void process (double& x) noexcept { x = run (x, channel[0]); }

    /** Zero-stuffing interpolation: every input sample s becomes the filtered pair (2·s, 0), the gain
        of 2 making up for the stuffed zeros. `output` holds 2·numInput samples; the filter runs at
        the doubled rate. */
    void upsample2x (const float* input, float* output, int numInput, std::size_t ch) noexcept;

    /** Decimation: both samples of each input pair pass the filter; the first output of the pair is
        kept. `input` holds 2·numOutput samples. */
    void downsample2x (const float* input, float* output, int numOutput, std::size_t ch) noexcept;

    /** Nominal design rate F for a running rate. */
    static double nominalRate (float rate) noexcept;

    /** Design cutoff fc for a running rate and mode. */
    static double cutoffHz (float rate, int mode) noexcept;

    float sampleRate = 44100.0f;
    int mode = 3;
    std::array<double, 7> b{}; ///< b0·[1, 6, 15, 20, 15, 6, 1]
    std::array<double, 7> c{}; ///< feedback c1..c6 in c[1..6] (c_k = −a_k, added); c[0] unused

    struct ChannelState
    {
        std::array<double, 6> x{}, y{}; ///< x[n−1−k], y[n−1−k]
    };
    std::array<ChannelState, 2> channel{};

private:
    /** The feedback terms of the five older outputs. They do not depend on the newest output y[n−1],
        so they are summed while it is being computed, and the recursion waits only for c1·y[n−1],
        one addition and the flush. */
    double olderFeedback (const std::array<double, 6>& y) const noexcept
    {
        return (((c[6] * y[5] + c[5] * y[4]) + c[4] * y[3]) + c[3] * y[2]) + c[2] * y[1];
    }

    /** The newest feedback term and the flush, which keeps denormals out of the recursion. */
    double finish (double partial, double newest) const noexcept
    {
        const double y = partial + c[1] * newest;
        return (y + 1e-20) - 1e-20;
    }

    double run (double x, ChannelState& st) noexcept
    {
        const double y = finish (b[0] * (x + st.x[5]) + b[1] * (st.x[0] + st.x[4]) + b[2] * (st.x[1] + st.x[3]) + b[3] * st.x[2] + olderFeedback (st.y), st.y[0]);
        shift (st.x, x);
        shift (st.y, y);
        return y;
    }

    static void shift (std::array<double, 6>& history, double newest) noexcept
    {
        for (std::size_t k = 5; k > 0; --k)
            history[k] = history[k - 1];
        history[0] = newest;
    }
};

} // namespace sarvane
