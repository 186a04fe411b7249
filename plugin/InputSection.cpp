/*
 * Conditions the chain's input in one pass per chunk. It bounds or zeroes unusable samples, routes
 * the host channels by the inChannel choice, applies the glided 2·inputVol gain and tracks the
 * peak meter. prepare sets the ramp length and the meter's per-sample fall; each process call
 * compares inputVol with the last applied value to start a glide.
 */
#include "InputSection.h"

#include "ParameterTable.h"

#include <elements/RampLength.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sarvane
{
namespace
{
void sanitise (float* samples, int n) noexcept
{
    constexpr float limit = InputSection::maxMagnitude;
    for (int i = 0; i < n; ++i)
    {
        // Branch-free, so the loop vectorises: a NaN fails both comparisons, an infinity the second.
        const float x = samples[i];
        const float a = std::abs (x);
        const float bounded = a <= limit ? x : std::copysign (limit, x);
        samples[i] = a <= std::numeric_limits<float>::max() ? bounded : 0.0f;
    }
}
} // namespace

InputMode decodeInputMode (float inChannel) noexcept
{
    // decodeChoice takes ceil(3·v). v = 0 gives 0 (left), 0.2 gives 1 (right), 0.5 gives 2 (sum)
    // and 1 gives 3 (stereo). Anything outside 1…3, such as a negative value, falls to left.
    switch (param::decodeChoice (inChannel, 3))
    {
        case 1:
            return InputMode::right;
        case 2:
            return InputMode::sum;
        case 3:
            return InputMode::stereo;
        default:
            return InputMode::left;
    }
}

void InputSection::prepare (double sampleRate)
{
    const auto rate = static_cast<float> (sampleRate);
    ramp.setLength (rampLengthForSampleRate (rate));
    level = 0.0f;
    publishMeter();
    // An undisturbed meter falls to half in 0.5 s.
    meterDecay = std::pow (0.5f, 1.0f / (0.5f * rate));
}

void InputSection::reset (float inputVol) noexcept
{
    appliedVolume = inputVol;
    ramp.jumpTo (2.0f * inputVol);
}

void InputSection::idle (int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        level = decayed (level, meterDecay);
}

void InputSection::process (AudioChunk& chunk, InputBus bus, float inChannel, float inputVol) noexcept
{
    float* const L = chunk.left;
    float* const R = chunk.right;
    const int n = chunk.numSamples;
    const bool stereoIn = bus == InputBus::stereo;
    const bool stereoOut = chunk.hasStereoOutput();

    sanitise (L, n);
    if (stereoIn)
        sanitise (R, n);

    bool stereo = false;
    switch (decodeInputMode (inChannel))
    {
        case InputMode::right:
            // A mono bus has no right channel to copy, so Input R feeds silence.
            if (stereoIn)
                std::copy (R, R + n, L);
            else
                std::fill (L, L + n, 0.0f);
            break;
        case InputMode::sum:
            if (stereoIn)
                for (int i = 0; i < n; ++i)
                    L[i] = (L[i] + R[i]) * 0.5f;
            break;
        case InputMode::stereo:
            // Stereo mode widens the chain only when the bus really is stereo; a mono bus stays
            // mono.
            stereo = stereoIn;
            break;
        case InputMode::left:
            break;
    }

    if (inputVol != appliedVolume)
    {
        appliedVolume = inputVol;
        // The target is twice the parameter, so inputVol 0.5 glides to unity gain.
        ramp.glideTo (2.0f * inputVol);
    }

    // The glide and the meter run in locals: the stores to the samples might otherwise alias them,
    // which puts a store and a load into the meter's per-sample recursion.
    GainRamp gain = ramp;
    float meter = level;
    const float fall = meterDecay;
    for (int i = 0; i < n; ++i)
    {
        const float g = gain.next();
        L[i] *= g;
        float peak;
        if (stereo)
        {
            if (stereoOut)
                R[i] *= g;
            peak = std::min (1.0f, std::max (std::abs (L[i]), std::abs (R[i])));
        }
        else
        {
            if (stereoOut)
                R[i] = 0.0f;
            peak = std::min (1.0f, std::abs (L[i]));
        }

        // The meter jumps to a new peak at once and otherwise falls by meterDecay each sample.
        // Peaks are capped at 1, so the meter never reads above full scale.
        meter = peak > meter ? peak : decayed (meter, fall);
    }
    // The glide and meter state are written back after the loop, so the next chunk resumes them.
    ramp = gain;
    level = meter;

    chunk.width = stereo ? ChainWidth::stereo : ChainWidth::mono;
}

} // namespace sarvane
