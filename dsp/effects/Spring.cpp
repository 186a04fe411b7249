/*
 * Runs the two-spring reverb. processStereo and processMono return at once unless running is set,
 * start a wet-level glide once per call, then split the buffer into runs of at most chunkLength
 * samples for processChunk. Each run writes the input into the pre-delay ring, reads both taps
 * into separate buffers, runs the two loops together on one shared set of random draws, averages
 * them, shapes the average with eq and lowpass, and adds it to the dry input at currentWet. setOn
 * and setAmount decide running through updateRunning.
 */
#include "effects/Spring.h"

#include "elements/RampLength.h"

#include <algorithm>
#include <type_traits>

namespace sarvane
{

namespace
{
constexpr int preDelayMask = Spring::preDelayLength - 1;

int preDelayTap (float seconds, float rate) noexcept
{
    // Keeps the tap inside the ring; for example 0.035833 s at 44100 Hz gives 1580.2, truncated to
    // 1580.
    return static_cast<int> (std::clamp (seconds * rate, 0.0f, static_cast<float> (Spring::preDelayLength - 1)));
}
} // namespace

Spring::Spring() noexcept
    : chain1 (random)
    , chain2 (random)
{
    setSampleRate (44100.0f);
}

void Spring::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    chain1.setSampleRate (rate);
    chain2.setSampleRate (rate);
    eq.setSampleRate (rate);
    eq.update();
    lowpass.setSampleRate (rate);

    // The chirp comb of both springs at 5500 Hz.
    chain1.setChirpFrequency (5500.0f);
    chain2.setChirpFrequency (5500.0f);
    eq.setChirpFrequency (5500.0f);
    eq.update();

    chain1.setNumSections (50.0f);
    chain2.setNumSections (55.0f);
    chain1.setAllpassCoefficient (0.7f);
    chain2.setAllpassCoefficient (0.7f);
    chain1.setLoopFeedback (-0.71354f);
    chain2.setLoopFeedback (-0.71354f);
    chain1.setDelayTime (0.06f);
    chain2.setDelayTime (0.0677f);

    // Modulation depths in samples by rate band, spanning about the same time at every rate.
    struct Band
    {
        int depth1, depth2;
    };
    constexpr Band bands[] = { { 2, 3 }, { 4, 5 }, { 8, 10 }, { 16, 20 } };
    // 44.1 and 48 kHz both fall in band 1 (depths 4 and 5); 96 kHz falls in band 2.
    const Band band = bands[rate < 34050.0f ? 0 : (rate < 68000.0f ? 1 : (rate < 136000.0f ? 2 : 3))];
    chain1.setModulationDepth (band.depth1);
    chain2.setModulationDepth (band.depth2);
    glideLength = rampLengthForSampleRate (rate);
    // A count equal to glideLength means no glide is in progress.
    wetGlideCount = glideLength;
    glideInv = 1.0f / static_cast<float> (glideLength);

    chain1.setTapSpacing (0.5f);
    chain2.setTapSpacing (0.5f);
    chain1.setEchoGains (0.081249f, 0.096875f);
    chain2.setEchoGains (0.095833f, 0.090625f);

    tap1Delay = preDelayTap (0.035833f, rate);
    tap2Delay = preDelayTap (0.042343f, rate);
    tap1Gain = 1.0f;
    tap2Gain = 0.927083f;

    eq.peakFrequency = 10.0f;
    eq.update();
    eq.bandwidth = 2250.0f;
    eq.update();
}

void Spring::reset() noexcept
{
    for (auto& line : preDelay)
        line.fill (0.0);
    writeIndex = 0;
    // Reset snaps the level to its target, so the next block does not glide.
    currentWet = amount;
    lastWetTarget = amount;
    wetGlideCount = glideLength;
    wetStep = 0.0f;
    random.seed (LcgRandom::defaultSeed);
    chain1.reset();
    chain2.reset();
    eq.reset();
    lowpass.reset();
}

void Spring::setOn (float value) noexcept
{
    // Only exactly 1.0 counts as on; 0.5 or 0.99 switch the reverb off.
    on = value == 1.0f;
    updateRunning();
}

void Spring::setAmount (float value) noexcept
{
    amountNonZero = value != 0.0f;
    amount = value;
    updateRunning();
}

void Spring::updateRunning() noexcept
{
    if (on && amountNonZero)
    {
        running = true;
        return;
    }
    // Stopping snaps currentWet and lastWetTarget to amount, so startGlide finds no change when
    // processing resumes and the level does not glide up from a stale value.
    running = false;
    currentWet = amount;
    lastWetTarget = amount;
    wetGlideCount = glideLength;
}

void Spring::startGlide() noexcept
{
    if (amount != lastWetTarget)
    {
        lastWetTarget = amount;
        wetGlideCount = 0;
        // The step runs from the present level, so a change in mid-glide turns it smoothly.
        // Example: currentWet 0.2, amount 0.6, glideLength 2048 gives a step of about 0.000195 per
        // sample.
        wetStep = (amount - currentWet) * glideInv;
    }
}

template <typename V>
void Spring::processChunk (float* left, float* right, int numSamples) noexcept
{
    constexpr bool stereo = std::is_same_v<V, DoublePair>;
    constexpr int channels = stereo ? 2 : 1;
    std::array<V, chunkLength> first, second;

    for (int n = 0; n < numSamples; ++n)
    {
        const int i = writeIndex & preDelayMask;
        // Taps read tap1Delay and tap2Delay samples behind the slot written in this iteration; a
        // tap of 0 reads the sample just written.
        const auto at1 = static_cast<std::size_t> ((i - tap1Delay) & preDelayMask);
        const auto at2 = static_cast<std::size_t> ((i - tap2Delay) & preDelayMask);
        const auto slot = static_cast<std::size_t> (i);
        preDelay[0][slot] = left[n];
        if constexpr (stereo)
        {
            preDelay[1][slot] = right[n];
            first[static_cast<std::size_t> (n)] = V{ tap1Gain * preDelay[0][at1], tap1Gain * preDelay[1][at1] };
            second[static_cast<std::size_t> (n)] = V{ tap2Gain * preDelay[0][at2], tap2Gain * preDelay[1][at2] };
        }
        else
        {
            first[static_cast<std::size_t> (n)] = tap1Gain * preDelay[0][at1];
            second[static_cast<std::size_t> (n)] = tap2Gain * preDelay[0][at2];
        }
        writeIndex = i + 1;
    }

    // Per sample, spring 1 draws before spring 2, and channel one before channel two.
    random.fill (draws.data(), 2 * channels * numSamples);
    ChirpLowDS::processBlockPair (chain1, first.data(), draws.data(), chain2, second.data(), draws.data() + channels, 2 * channels, numSamples);

    for (int n = 0; n < numSamples; ++n)
        first[static_cast<std::size_t> (n)] = 0.5 * (first[static_cast<std::size_t> (n)] + second[static_cast<std::size_t> (n)]);
    eq.processBlock (first.data(), numSamples);
    lowpass.processBlock (first.data(), numSamples);

    for (int n = 0; n < numSamples; ++n)
    {
        // The glide advances per sample and carries over from one run to the next, so it can span
        // several blocks.
        if (wetGlideCount < glideLength)
        {
            ++wetGlideCount;
            currentWet += wetStep;
        }
        const V wet = first[static_cast<std::size_t> (n)];
        if constexpr (stereo)
        {
            left[n] = static_cast<float> (wet[0]) * currentWet + left[n];
            right[n] = static_cast<float> (wet[1]) * currentWet + right[n];
        }
        else
            left[n] = static_cast<float> (wet) * currentWet + left[n];
    }
}

void Spring::processStereo (float* left, float* right, int numSamples) noexcept
{
    if (!running)
        return;
    startGlide();
    for (int start = 0; start < numSamples; start += chunkLength)
        processChunk<DoublePair> (left + start, right + start, std::min (chunkLength, numSamples - start));
}

void Spring::processMono (float* samples, int numSamples) noexcept
{
    if (!running)
        return;
    startGlide();
    for (int start = 0; start < numSamples; start += chunkLength)
        processChunk<double> (samples + start, nullptr, std::min (chunkLength, numSamples - start));
}

} // namespace sarvane
