/*
 * Turns the gate's stored controls into its threshold and time coefficients, and runs the
 * per-sample gating loop for float and double buffers. setParameter stores controls; update or
 * updateCoefficient turns them into the threshold and the attack and decay coefficients. The on
 * switch goes straight to the OnOffFade, which update then starts. Both process paths share one
 * template pair: nextGain advances a double-precision gain per sample, and while the fade runs,
 * the output blends dry and gated samples.
 */
#include "effects/NoiseGate2.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{
namespace
{
/** Per-sample factor that changes a level by 20 dB in `timeMs`: 1 / 10^(1/N) with N the time in
    samples. Single precision, as the gate has always computed it. */
float twentyDbCoefficient (float timeMs, float rateHz) noexcept
{
    // For 10 ms at 48000 Hz, N = 480 and the factor is 10^(−1/480) ≈ 0.99521; 480 steps multiply
    // by 0.1, a fall of 20 dB.
    const float samples = timeMs * rateHz / 1000.0f;
    return 1.0f / std::pow (10.0f, 1.0f / samples);
}
} // namespace

NoiseGate2::NoiseGate2() noexcept
    : FxBase ("Noise Gate 2", controls)
{
    clearState();
}

void NoiseGate2::setSampleRate (float rateHz) noexcept
{
    sampleRate = rateHz;
    fade.setSampleRate (rateHz);
}

void NoiseGate2::reset() noexcept
{
    clearState();
    initialise();
    fade.restart();
}

void NoiseGate2::setParameter (int index, float value) noexcept
{
    // Indexes outside 0 … 3 are ignored, as FxBase requires.
    if (index < onControl || index > decayControl)
        return;
    controls[static_cast<std::size_t> (index)] = value;
    if (index == onControl)
        fade.setOnControl (value);
}

void NoiseGate2::update() noexcept
{
    // Switching on restarts from an open gate (gain 1) rather than from whatever gain was left
    // when it was switched off.
    if (fade.wantsOn())
    {
        initialise();
        clearState();
    }
    fade.start();
    updateCoefficient (thresholdControl);
    updateCoefficient (attackControl);
    updateCoefficient (decayControl);
}

void NoiseGate2::updateCoefficient (int index) noexcept
{
    switch (index)
    {
        case thresholdControl:
        {
            const float v = controls[thresholdControl];
            // Cubing spreads the control over a wide range of levels: v = 0.5 gives 0.125 and v =
            // 0.1 gives 0.001.
            threshold = static_cast<double> (v * v * v);
            break;
        }
        case attackControl:
            attackCoef = static_cast<double> (twentyDbCoefficient (controls[attackControl] * 99.0f + 1.0f, sampleRate));
            break;
        case decayControl:
            decayCoef = static_cast<double> (twentyDbCoefficient (controls[decayControl] * 999.0f + 1.0f, sampleRate));
            break;
        default:
            break;
    }
}

void NoiseGate2::applyControlChange (int index, float value) noexcept
{
    setParameter (index, value);
    // Only the on switch needs the full update to start its fade; any other control recomputes its
    // own coefficient and leaves the fade untouched.
    if (index == onControl)
        update();
    else
        updateCoefficient (index);
}

template <typename Sample>
void NoiseGate2::runStereo (Sample* left, Sample* right, int numSamples) noexcept
{
    // An inactive gate leaves the buffers unchanged and skips endBlock.
    if (!fade.isActive())
        return;
    for (int n = 0; n < numSamples; ++n)
    {
        const Sample l = left[n];
        const Sample r = right[n];
        // The louder channel's magnitude is the detector level, compared in double precision
        // whatever the sample type.
        const double level = std::max (std::abs (static_cast<double> (l)), std::abs (static_cast<double> (r)));
        const Sample g = nextGain<Sample> (level);
        const Sample gatedL = g * l;
        const Sample gatedR = g * r;
        if (fade.isFading())
        {
            const double mix = fade.nextMix();
            left[n] = static_cast<Sample> (OnOffFade::blend (static_cast<double> (l), static_cast<double> (gatedL), mix));
            right[n] = static_cast<Sample> (OnOffFade::blend (static_cast<double> (r), static_cast<double> (gatedR), mix));
        }
        else
        {
            left[n] = gatedL;
            right[n] = gatedR;
        }
    }
    fade.endBlock();
}

template <typename Sample>
void NoiseGate2::runMono (Sample* samples, int numSamples) noexcept
{
    if (!fade.isActive())
        return;
    for (int n = 0; n < numSamples; ++n)
    {
        const Sample x = samples[n];
        const Sample gated = nextGain<Sample> (std::abs (static_cast<double> (x))) * x;
        samples[n] = static_cast<Sample> (fade.apply (static_cast<double> (x), static_cast<double> (gated)));
    }
    fade.endBlock();
}

void NoiseGate2::processStereo (float* left, float* right, int numSamples) noexcept { runStereo (left, right, numSamples); }
void NoiseGate2::processMono (float* samples, int numSamples) noexcept { runMono (samples, numSamples); }
void NoiseGate2::processStereoDouble (double* left, double* right, int numSamples) noexcept { runStereo (left, right, numSamples); }
void NoiseGate2::processMonoDouble (double* samples, int numSamples) noexcept { runMono (samples, numSamples); }

} // namespace sarvane
