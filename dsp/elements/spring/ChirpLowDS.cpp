/*
 * Runs a spring loop around a decimated all-pass cascade: each sample is the input minus the
 * fed-back delay output, high-passed, low-passed, sent through the cascade only on every
 * decimation-th sample (zeros otherwise) and smoothed by the up filter. That result is the output
 * and also enters a modulated delay line whose output returns on the next sample. Every parameter
 * setter ends in setDelayTime, which subtracts the cascade's delay from the loop length and places
 * the taps. processBlock and processBlockPair pass runs to springloop routines when runLimit
 * allows, else go sample by sample.
 */
#include "ChirpLowDS.h"

#include <algorithm>
#include <cmath>

namespace sarvane
{

// Keeps a pointer to the generator that process and processStereo draw from, so it has to outlive
// this object; the delay is then laid out from the default settings.
ChirpLowDS::ChirpLowDS (LcgRandom& generator) noexcept
    : random (&generator)
{
    setDelayTime (delayTime);
}

void ChirpLowDS::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    // Each band doubles the decimation and keeps it a power of two, so decimationMask = decimation
    // − 1 wraps the sample counter. The delay length in samples is not recomputed here.
    if (rate < 34050.0f)
        loop.decimation = 2;
    else if (rate < 68000.0f)
        loop.decimation = 4;
    else if (rate < 136000.0f)
        loop.decimation = 8;
    else
        loop.decimation = 16;
    loop.decimationMask = loop.decimation - 1;
    loop.downFilter.setSampleRate (rate);
    loop.upFilter.setSampleRate (rate);
    loop.highPass.setSampleRate (rate);
    // Each rate change puts the input high-pass back to 40 Hz.
    loop.highPass.cutoff = 40.0f;
    loop.highPass.updateCoefficients();
}

void ChirpLowDS::setDelayTime (float seconds) noexcept
{
    delayTime = seconds;
    // The cascade's delay at low frequencies, 2·numSections all-passes of (1 − a)/(1 + a) samples
    // each at the decimated rate, in full-rate samples.
    const double a = loop.allpassCoefficient;
    // Example: a = 0.6, decimation 4 and 20 sections give 0.25 · 2 · 4 · 20 = 40 samples; the
    // product is truncated.
    const int compensation = static_cast<int> ((1.0 - a) / (1.0 + a) * 2.0 * loop.decimation * loop.numSections);
    const float length = seconds * sampleRate - static_cast<float> (compensation);
    // Halves round up; lengths outside the delay line are limited to it.
    const float rounded = std::floor (length + 0.5f);
    auto& d = loop.delay;
    // A NaN or negative length gives 0, since both comparisons fail. Example: 0.05 s at 44100 Hz
    // less 40 is 2165, so tap1 = 433.
    d.delayLength = rounded >= static_cast<float> (maxDelayLength) ? maxDelayLength : (rounded > 0.0f ? static_cast<int> (rounded) : 0);
    // tap2 is twice the chirp half-period times the spacing; tap3 takes what is left of the length
    // after tap1 and tap2.
    d.tap2 = static_cast<int> (std::clamp (halfPeriod * 2.0f * tapSpacing, 0.0f, static_cast<float> (maxDelayLength)));
    d.tap1 = d.delayLength / 5;
    d.tap3 = d.delayLength - d.tap1 - d.tap2;
    // Every setter that ends here therefore also empties the delay line.
    for (auto& buffer : loop.delayBuffers)
        buffer.fill (0.0);
}

void ChirpLowDS::setChirpFrequency (float frequencyHz) noexcept
{
    if (!(frequencyHz > 0.0f) || !std::isfinite (frequencyHz))
        return;
    // Half the chirp period in samples, fs / (2·f), the same stretch ChirpEq computes.
    halfPeriod = sampleRate * 0.5f / frequencyHz;
    setDelayTime (delayTime);
}

void ChirpLowDS::setNumSections (float sections) noexcept
{
    // Truncates toward zero and limits to 0 … maxSections; NaN gives 0.
    loop.numSections = sections >= static_cast<float> (maxSections) ? maxSections : (sections > 0.0f ? static_cast<int> (sections) : 0);
    setDelayTime (delayTime);
}

void ChirpLowDS::setAllpassCoefficient (double a) noexcept
{
    // Non-finite values become 0, and the ±0.999 limit keeps 1 + a away from zero in the
    // compensation.
    loop.allpassCoefficient = std::isfinite (a) ? std::clamp (a, -0.999, 0.999) : 0.0;
    setDelayTime (delayTime);
}

void ChirpLowDS::setTapSpacing (float spacing) noexcept
{
    tapSpacing = spacing;
    setDelayTime (delayTime);
}

void ChirpLowDS::reset() noexcept
{
    // Coefficients, decimation and delay settings are kept.
    loop.sampleCounter = 0;
    loop.allpassStates = {};
    loop.loopOutput = DoublePair{};
    for (auto& buffer : loop.delayBuffers)
        buffer.fill (0.0);
    loop.writeIndex = 0;
    loop.modulationState = DoublePair{};
    loop.downFilter.reset();
    loop.upFilter.reset();
    loop.highPass.reset();
}

template <typename V>
V ChirpLowDS::cascade (V v) noexcept
{
    const double a = loop.allpassCoefficient;
    // One all-pass on the states of channel one (V = double) or of both channels.
    const auto allpass = [a] (V in, double& channel0, double& channel1)
    {
        V state = lanes<V> (channel0, channel1);
        const V out = allpassStep (in, a, state);
        storeLanes (state, channel0, channel1);
        return out;
    };
    auto& [one, two] = loop.allpassStates;
    // 2·numSections all-passes in series; section s uses slot s of each state array.
    for (std::size_t s = 0; s < static_cast<std::size_t> (loop.numSections); ++s)
    {
        v = allpass (v, one.first[s], two.first[s]);
        v = allpass (v, one.second[s], two.second[s]);
    }
    return v;
}

template <typename V>
void ChirpLowDS::processSample (V& sample, const int* draws) noexcept
{
    // Scaling by the decimation makes up for the zeros inserted between cascade outputs, which
    // would otherwise lower the up filter's output by that factor.
    V v = (sample - loop.loopFeedback * loadLanes<V> (loop.loopOutput)) * static_cast<double> (loop.decimation);
    {
        // Each Lanes scope writes its filter's state back when it closes, before the next filter
        // runs.
        ChirpHP::Lanes<V> hp (loop.highPass);
        v = hp.step (v);
    }
    // Wrapping before the test keeps the counter in 0 … decimation − 1.
    loop.sampleCounter &= loop.decimationMask;
    {
        // The down filter runs on every sample, so its history stays at the full rate.
        TenthOrderLowpass::Lanes<V> down (loop.downFilter);
        v = down.step (v);
    }
    // Only one sample per decimation group reaches the cascade, so it runs at fs / decimation; the
    // rest are zeros for the up filter to interpolate.
    v = loop.sampleCounter != 0 ? V{} : cascade (v);
    loop.sampleCounter += 1;
    V y;
    {
        TenthOrderLowpass::Lanes<V> up (loop.upFilter);
        y = up.step (v);
    }

    const int i = loop.writeIndex & ChirpLowDSState::delayMask;
    loop.writeIndex = i;
    const ChirpLowDSState::DelaySettings settings = loop.delay;
    // Starting from the stored values leaves lanes beyond laneCount<V> as they were.
    double outputs[2] = { loop.loopOutput[0], loop.loopOutput[1] };
    double modulations[2] = { loop.modulationState[0], loop.modulationState[1] };
    for (std::size_t ch = 0; ch < laneCount<V>; ++ch)
    {
        loop.delayBuffers[ch][static_cast<std::size_t> (i)] = laneOf (y, ch);
        // Each channel writes before it reads, with its own draw and modulation state; this output
        // is fed back on the next sample, while y is what the caller gets.
        outputs[ch] = delayLineStep (loop.delayBuffers[ch], settings, i, draws[ch], modulations[ch]);
    }
    loop.loopOutput = DoublePair{ outputs[0], outputs[1] };
    loop.modulationState = DoublePair{ modulations[0], modulations[1] };
    loop.writeIndex += 1;
    sample = y;
}

template <typename V>
void ChirpLowDS::processBlock (V* samples, const int* draws, int drawStride, int count) noexcept
{
    // With a limit below 1 every sample goes through processSample; otherwise runs of at most
    // limit samples go to processRun.
    const int limit = springloop::runLimit (loop);
    int done = 0;
    while (done < count)
    {
        if (limit < 1)
        {
            // Draws advance by drawStride per sample.
            processSample (samples[done], draws + done * drawStride);
            ++done;
            continue;
        }
        const int length = std::min (limit, count - done);
        springloop::processRun (loop, samples + done, draws + done * drawStride, drawStride, length);
        done += length;
    }
}

template <typename V>
void ChirpLowDS::processBlockPair (ChirpLowDS& first, V* firstSamples, const int* firstDraws, ChirpLowDS& second, V* secondSamples, const int* secondDraws, int drawStride, int count) noexcept
{
    // Both loops share each run, so the smaller limit applies; if it is below 1, each loop is
    // processed on its own.
    const int limit = std::min (springloop::runLimit (first.loop), springloop::runLimit (second.loop));
    if (limit < 1)
    {
        first.processBlock (firstSamples, firstDraws, drawStride, count);
        second.processBlock (secondSamples, secondDraws, drawStride, count);
        return;
    }
    for (int done = 0; done < count;)
    {
        const int length = std::min (limit, count - done);
        const int offset = done * drawStride;
        springloop::processRunPair (first.loop, firstSamples + done, firstDraws + offset, second.loop, secondSamples + done, secondDraws + offset, drawStride, length);
        done += length;
    }
}

template void ChirpLowDS::processBlockPair<double> (ChirpLowDS&, double*, const int*, ChirpLowDS&, double*, const int*, int, int) noexcept;
template void ChirpLowDS::processBlockPair<DoublePair> (ChirpLowDS&, DoublePair*, const int*, ChirpLowDS&, DoublePair*, const int*, int, int) noexcept;

template void ChirpLowDS::processBlock<double> (double*, const int*, int, int) noexcept;
template void ChirpLowDS::processBlock<DoublePair> (DoublePair*, const int*, int, int) noexcept;

void ChirpLowDS::process (double& sample) noexcept
{
    // One draw per lane; processStereo takes two, left first.
    const int draws[1] = { random->next() };
    processSample (sample, draws);
}

void ChirpLowDS::processStereo (double& left, double& right) noexcept
{
    const int first = random->next();
    const int draws[2] = { first, random->next() };
    DoublePair both{ left, right };
    processSample (both, draws);
    left = both[0];
    right = both[1];
}

} // namespace sarvane
