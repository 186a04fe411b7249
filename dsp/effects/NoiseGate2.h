#pragma once

#include "effects/FxBase.h"
#include "effects/OnOffFade.h"

#include <array>

namespace sarvane
{

/** Sample-by-sample downward noise gate.

    A raw peak detector (no smoothing, no hysteresis, no hold) compares every input sample with the
    threshold. While the input is above it, the gain moves towards 1, closing 90 % of the remaining
    distance per attack time; below it the gain falls by 20 dB per decay time. In stereo the louder
    channel drives one gain that both channels share.

    Controls (normalised 0 … 1): 0 on, 1 threshold (amplitude v³), 2 attack (99·v + 1 ms),
    3 decay (999·v + 1 ms).

    Threads: everything on the audio thread (block start, processing) or while playback is
    prepared; no locks, no allocation. */
class NoiseGate2 final : public FxBase
{
public:
    enum Control
    {
        onControl = 0,
        thresholdControl = 1,
        attackControl = 2,
        decayControl = 3
    };

    NoiseGate2() noexcept;

    /** Rate and fade length; the coefficients follow at the next update. */
    void setSampleRate (float rateHz) noexcept override;

    /** Clears the gain state and arms the next update to switch without a fade. */
    void reset() noexcept override;

    /** gain ← 1. */
    void clearState() noexcept override { gain = 1.0; }

    void initialise() noexcept override {}

    /** Starts the on/off fade (switching on also reopens the gate) and recomputes all coefficients. */
    void update() noexcept override;

    /** Stores a control. Index 0 is the on switch (effective at the next update); 1 … 3 are stored
        only: recompute them with update or updateCoefficient. */
    void setParameter (int index, float value) noexcept override;

    /** Recomputes the one coefficient that belongs to control 1, 2 or 3. */
    void updateCoefficient (int index) noexcept;

    /** What the processor does at block start for a changed control: store it, then start the fade
        (on switch) or recompute that control's coefficient. */
    void applyControlChange (int index, float value) noexcept;

    void processStereo (float* left, float* right, int numSamples) noexcept override;
    void processMono (float* samples, int numSamples) noexcept override;
    void processStereoDouble (double* left, double* right, int numSamples) noexcept override;
    void processMonoDouble (double* samples, int numSamples) noexcept override;

    bool isActive() const noexcept { return fade.isActive(); }
    const OnOffFade& onOffFade() const noexcept { return fade; }

    double threshold = 0.0;  ///< linear amplitude
    double attackCoef = 0.0; ///< per-sample pole while the input is above the threshold
    double decayCoef = 0.0;  ///< per-sample factor while it is below
    double gain = 1.0;

private:
    template <typename Sample>
    void runStereo (Sample* left, Sample* right, int numSamples) noexcept;
    template <typename Sample>
    void runMono (Sample* samples, int numSamples) noexcept;

    /** One gain step for detector value `level`; returns the gain in the precision of the path. */
    template <typename Sample>
    Sample nextGain (double level) noexcept
    {
        if (threshold < level)
            gain = (1.0 - attackCoef) + attackCoef * gain;
        else
        {
            // Not a plain exponential decay: subtracting and adding 1e-20 rounds the product to a
            // multiple of 1e-20's unit in the last place (about 1.5e-36). Far down the decay,
            // where one step would change the gain by less than half that unit, the gain stops
            // moving: it settles near 0.75e-36 / (1 − decayCoef), between 1.5e-35 and 1.6e-32
            // for decay times of 1 ms to 1 s at 48 kHz (640 to 700 dB down), instead of decaying
            // on through denormal numbers, which are slow on many processors and would make a
            // long closed stretch cost more than audio. The attack reopens it as from any value.
            gain = (decayCoef * gain - 1.0e-20) + 1.0e-20;
        }
        return static_cast<Sample> (gain);
    }

    std::array<float, 4> controls{};
    OnOffFade fade;
};

} // namespace sarvane
