#pragma once

#include "effects/FxBase.h"
#include "effects/OnOffFade.h"
#include "effects/SlidingMaximum.h"

#include <array>

namespace sarvane
{

/** Look-ahead peak limiter at the end of the chain: threshold 1.0 (full scale), output −0.1 dB.

    The input is delayed by w − 1 samples (w the look-ahead window, 22 at 44.1 kHz, 24 at 48 kHz).
    A detector takes each sample's peak, raised by an overshoot term that anticipates how far the
    window-averaged envelope still lags; the maximum of that over the last w samples drives an
    envelope with a fast attack and a 100 ms release; the gain is 1 / (window average of the
    envelope), never above 1. Because the average of the envelope rises over the same w samples
    the audio is delayed, the gain is already down when a peak leaves the delay line.

    The only control is 0: on (any value above 0). While off and faded out the limiter leaves its
    buffers untouched, without delay. During the 25 ms on/off fade the dry part is the undelayed
    input.

    Threads: setSampleRate and reset while playback is prepared. setParameter and update (or
    applyOnControl, which does both) on the audio thread at the start of a block, never while a
    process call runs; they do not allocate. Processing on the audio thread. */
class SarvaneLimiter final : public FxBase
{
public:
    /** Every ring holds 128 entries, enough for the largest window (96 at 192 kHz). */
    static constexpr int ringSize = 128;

    SarvaneLimiter() noexcept;

    /** Look-ahead window w for a rate: 11, 12, 22, 24, 44, 48, 88 or 96 samples. Any thread. */
    static int windowForSampleRate (float rateHz) noexcept;

    /** Window, fade length and coefficients for the rate. */
    void setSampleRate (float rateHz) noexcept override;

    /** Clears the signal history, recomputes the coefficients and arms the next update to switch
        without a fade. */
    void reset() noexcept override;

    /** Zeroes the delay lines, detector and envelope. */
    void clearState() noexcept override;

    /** outputScale, attackCoef, overshootCoef, releaseCoef for the present window and rate. */
    void initialise() noexcept override;

    /** Starts the on/off fade. Switching on from silence (nothing of the limiter audible, as after a
        reset or a finished fade-out) first clears the stale history; switching back on while the
        limiter still contributes to the output keeps its running state so nothing tears. */
    void update() noexcept override;

    /** Index 0 is the on control; others are ignored. Takes effect at the next update. */
    void setParameter (int index, float value) noexcept override;

    /** The processor's block-start switch: store the on control and update at once. */
    void applyOnControl (float value) noexcept
    {
        setParameter (0, value);
        update();
    }

    void processStereo (float* left, float* right, int numSamples) noexcept override;
    void processMono (float* samples, int numSamples) noexcept override;
    void processStereoDouble (double* left, double* right, int numSamples) noexcept override;
    void processMonoDouble (double* samples, int numSamples) noexcept override;

    bool isActive() const noexcept { return fade.isActive(); }
    const OnOffFade& onOffFade() const noexcept { return fade; }

    /** Samples by which the processed signal lags its input: w − 1. */
    int delayInSamples() const noexcept { return window - 1; }

    /** The window average of the envelope computed afresh from the ring (what the running sum
        that processing keeps must agree with). */
    double directAverage() const noexcept;

    std::array<double, ringSize> delayLeft{};
    std::array<double, ringSize> delayRight{};
    std::array<double, ringSize> envelopeRing{}; ///< smoothed envelope per sample
    int writePos = 0;                            ///< ring index of the next sample
    int window = 22;                             ///< look-ahead window w
    double outputScale = 1.0;
    double attackCoef = 0.0;
    double releaseCoef = 0.0;
    double average = 0.0; ///< last window average of the envelope
    double overshootCoef = 0.0;

private:
    template <typename Sample, bool stereo>
    void run (Sample* left, Sample* right, int numSamples) noexcept;

    double directSum() const noexcept;

    /** Running form of the window sum of envelopeRing, refreshed from the ring once per ring turn
        so that rounding cannot accumulate. */
    double envelopeSum = 0.0;

    /** The detector values of the last w samples, reduced to those that can still be the maximum. */
    SlidingMaximum windowMaximum;

    std::array<float, 1> controls{};
    OnOffFade fade;
};

} // namespace sarvane
