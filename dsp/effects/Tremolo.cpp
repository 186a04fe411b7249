#include "effects/Tremolo.h"

#include "elements/RampLength.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace sarvane
{
namespace
{
constexpr int gainChunk = 64;
}

void Tremolo::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    glideLength = rampLengthForSampleRate (rate);
    depthGlideCount = glideLength;
    glideInv = 1.0f / static_cast<float> (glideLength);
}

void Tremolo::reset() noexcept
{
    currentPeriod = periodSamples;
    currentDepth = depth;
    lastDepthTarget = depth;
    currentRate = rateHz;
    lastRateTarget = rateHz;
    depthStep = 0.0f;
    periodStep = 0.0f;
    rateStep = 0.0f;
    phase = 0;
    depthGlideCount = glideLength;
    rateGlideCount = glideLength;
}

void Tremolo::setOn (float value) noexcept
{
    on = value == 1.0f;
    updateRunning();
}

void Tremolo::setDepth (float value) noexcept
{
    depthNonZero = value != 0.0f;
    depth = value;
    updateRunning();
}

void Tremolo::setSync (float value) noexcept
{
    sync = value == 1.0f;
    setSpeed (speed);
}

void Tremolo::setTempo (float bpm) noexcept
{
    if (!std::isfinite (bpm) || bpm <= 0.0f)
        return;
    tempo = bpm;
    setSpeed (speed);
}

void Tremolo::setSpeed (float value) noexcept
{
    speed = value;
    if (!sync)
    {
        rateHz = value < 0.00625f ? 0.0625f : 10.0f * value;
        periodSamples = sampleRate / rateHz;
        return;
    }
    const double beats = static_cast<double> (noteValues[static_cast<std::size_t> (noteStepForSpeed (value))].beatsPerPeriod);
    periodSamples = static_cast<float> (beats * 60.0 * static_cast<double> (sampleRate) / static_cast<double> (tempo));
    rateHz = sampleRate / periodSamples;
}

void Tremolo::updateRunning() noexcept
{
    if (on && depthNonZero)
    {
        running = true;
        return;
    }
    // Stopped: finish every glide, so that switching on again starts at the targets.
    running = false;
    currentDepth = depth;
    lastDepthTarget = depth;
    currentRate = rateHz;
    lastRateTarget = rateHz;
    currentPeriod = periodSamples;
    depthGlideCount = glideLength;
    rateGlideCount = glideLength;
}

void Tremolo::startGlides() noexcept
{
    if (depth != lastDepthTarget)
    {
        lastDepthTarget = depth;
        depthGlideCount = 0;
        depthStep = (depth - currentDepth) * glideInv;
    }
    if (rateHz != lastRateTarget)
    {
        lastRateTarget = rateHz;
        rateGlideCount = 0;
        periodTarget = periodSamples;
        periodStep = (periodSamples - currentPeriod) * glideInv;
        rateStep = (rateHz - currentRate) * glideInv;
    }
}

float Tremolo::nextGain() noexcept
{
    // Each glide lands exactly on its target: summed float steps would otherwise leave the period
    // a few samples off (a slow drift against the host tempo) and the depth off by up to 1e-4.
    if (depthGlideCount < glideLength)
    {
        ++depthGlideCount;
        currentDepth = depthGlideCount == glideLength ? lastDepthTarget : currentDepth + depthStep;
    }
    if (rateGlideCount < glideLength)
    {
        ++rateGlideCount;
        const bool last = rateGlideCount == glideLength;
        currentRate = last ? lastRateTarget : currentRate + rateStep;
        currentPeriod = last ? periodTarget : currentPeriod + periodStep;
    }
    // The longest period (16 beats at a very slow tempo and a high rate) stays far below INT_MAX;
    // the bound only keeps the conversion defined.
    const int lastPhase = currentPeriod < 2.0e9f ? static_cast<int> (currentPeriod) : INT_MAX;
    phase = phase < lastPhase ? phase + 1 : 0;
    const float s = std::sin (static_cast<float> (phase) / sampleRate * currentRate * 6.2831855f);
    return currentDepth * s * s + (1.0f - currentDepth);
}

void Tremolo::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (!running)
        return;
    startGlides();
    // Gains go to a local array first: the oscillator state (floats) then stays in registers
    // instead of being reloaded after every store into the float buffers.
    float gains[gainChunk];
    for (int start = 0; start < numSamples; start += gainChunk)
    {
        const int count = std::min (gainChunk, numSamples - start);
        for (int n = 0; n < count; ++n)
            gains[n] = nextGain();
        for (int n = 0; n < count; ++n)
        {
            left[start + n] *= gains[n];
            right[start + n] *= gains[n];
        }
    }
}

void Tremolo::processMono (float* samples, int numSamples) noexcept
{
    if (!running)
        return;
    startGlides();
    float gains[gainChunk];
    for (int start = 0; start < numSamples; start += gainChunk)
    {
        const int count = std::min (gainChunk, numSamples - start);
        for (int n = 0; n < count; ++n)
            gains[n] = nextGain();
        for (int n = 0; n < count; ++n)
            samples[start + n] *= gains[n];
    }
}

} // namespace sarvane
