/*
 * Runs a feedback loop in which the input, minus the scaled previous loop output, passes a 40 Hz
 * high-pass and a decimating low-pass. Only every decimation-th sample goes through a cascade of
 * first-order all-passes; the samples between become zeros, and an anti-image low-pass restores
 * the full rate. The result is the output and is also written into a per-channel delay line with
 * two echo taps. A randomly modulated, linearly interpolated read of that line becomes the next
 * loop output. processBlock splits blocks into runs short enough for processRun's three-pass form,
 * and falls back to processSample when no run fits.
 */
#include "ChirpLowDS.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace sarvane
{

namespace
{
// The masking assumes delayBufferLength is a power of two, so index & delayMask wraps negative
// indices too.
constexpr int delayMask = ChirpLowDS::delayBufferLength - 1;

// One lane for double, two for DoublePair; loops over channels use it to touch only the lanes that
// exist.
template <typename V>
constexpr std::size_t channelsOf = std::is_same_v<V, double> ? 1 : 2;

template <typename V>
inline double laneOf (V v, std::size_t ch) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return v;
    else
        return v[ch];
}

/** One first-order all-pass (a + z⁻¹)/(1 + a·z⁻¹): w = in − a·w₋₁, out = a·w + w₋₁. */
template <typename V>
inline V allpass (V in, double a, DoublePair& state) noexcept
{
    // Each all-pass keeps one DoublePair state; with a double only its first lane is used.
    const V previous = loadLanes<V> (state);
    const V w = in - a * previous;
    storeLanes (w, state);
    return a * w + previous;
}
} // namespace

// Only the pointer is kept, so the generator must outlive this object; draws are taken from it in
// process and processStereo.
ChirpLowDS::ChirpLowDS (LcgRandom& generator) noexcept
    : random (&generator)
{
    setDelayTime (delayTime);
}

void ChirpLowDS::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    // decimation is a power of two, so decimationMask selects the kept samples: at 48000 Hz
    // decimation is 4 and mask 3.
    if (rate < 34050.0f)
        decimation = 2;
    else if (rate < 68000.0f)
        decimation = 4;
    else if (rate < 136000.0f)
        decimation = 8;
    else
        decimation = 16;
    decimationMask = decimation - 1;
    downFilter.setSampleRate (rate);
    upFilter.setSampleRate (rate);
    highPass.setSampleRate (rate);
    highPass.cutoff = 40.0f;
    highPass.updateCoefficients();
}

void ChirpLowDS::setDelayTime (float seconds) noexcept
{
    delayTime = seconds;
    // The cascade's delay at low frequencies, 2·numSections all-passes of (1 − a)/(1 + a) samples
    // each at the decimated rate, in full-rate samples.
    const double a = allpassCoefficient;
    // Example: a = 0.5, decimation 4, 10 sections gives (0.5/1.5)·2·4·10 = 26.67, truncated to 26
    // samples taken off the delay.
    const int compensation = static_cast<int> ((1.0 - a) / (1.0 + a) * 2.0 * decimation * numSections);
    const float length = seconds * sampleRate - static_cast<float> (compensation);
    // Halves round up; lengths outside the delay line are limited to it.
    const float rounded = std::floor (length + 0.5f);
    delayLength = rounded >= static_cast<float> (maxDelayLength) ? maxDelayLength : (rounded > 0.0f ? static_cast<int> (rounded) : 0);
    // tap2 spans tapSpacing chirp periods (two half-periods each), kept within the delay line
    // before tap3 takes what remains.
    tap2 = static_cast<int> (std::clamp (halfPeriod * 2.0f * tapSpacing, 0.0f, static_cast<float> (maxDelayLength)));
    tap1 = delayLength / 5;
    tap3 = delayLength - tap1 - tap2;
    // Changing any length clears the lines, so stale content never sits at a shifted tap position.
    for (auto& buffer : delayBuffers)
        buffer.fill (0.0);
}

void ChirpLowDS::setChirpFrequency (float frequencyHz) noexcept
{
    // The negated comparison also rejects NaN; infinity is rejected separately, so halfPeriod
    // stays finite and positive.
    if (!(frequencyHz > 0.0f) || !std::isfinite (frequencyHz))
        return;
    chirpFrequency = frequencyHz;
    halfPeriod = sampleRate * 0.5f / frequencyHz;
    // The 1e9 cap keeps the int conversion defined for tiny frequencies; e.g. 48000 Hz and 2000 Hz
    // give halfPeriod 12 and 11 here.
    roundedHalfPeriod = static_cast<int> (std::floor (std::min (halfPeriod, 1.0e9f) + 0.5f)) - 1;
    setDelayTime (delayTime);
}

void ChirpLowDS::setNumSections (float sections) noexcept
{
    // Truncates to 0 … maxSections; NaN fails both comparisons and yields 0, which makes the
    // cascade a pass-through.
    numSections = sections >= static_cast<float> (maxSections) ? maxSections : (sections > 0.0f ? static_cast<int> (sections) : 0);
    setDelayTime (delayTime);
}

void ChirpLowDS::setAllpassCoefficient (double a) noexcept
{
    // The clamp keeps the all-pass pole inside the unit circle and 1 + a away from zero in
    // setDelayTime's compensation.
    allpassCoefficient = std::isfinite (a) ? std::clamp (a, -0.999, 0.999) : 0.0;
    setDelayTime (delayTime);
}

void ChirpLowDS::setTapSpacing (float spacing) noexcept
{
    tapSpacing = spacing;
    setDelayTime (delayTime);
}

void ChirpLowDS::reset() noexcept
{
    sampleCounter = 0;
    allpassStates = {};
    loopOutput = DoublePair{};
    for (auto& buffer : delayBuffers)
        buffer.fill (0.0);
    writeIndex = 0;
    modulationState = DoublePair{};
    downFilter.reset();
    upFilter.reset();
    highPass.reset();
}

int ChirpLowDS::blockLimit() const noexcept
{
    // A run may not exceed tap3 or delayLength: beyond them, echo writes or delayed reads would
    // reach samples of the run itself.
    return std::max (0, std::min ({ tap3, delayLength, maxBlockLength }));
}

double ChirpLowDS::delayLineStep (int index, std::size_t ch, int draw, double& modulation, int depth) noexcept
{
    auto& buffer = delayBuffers[ch];
    const int p1 = index - tap3;
    const int p2 = p1 - tap1;
    const int p3 = p2 - tap2;
    // Echoes feed forward down the line: position p1 adds into p2, then the updated p2 adds into
    // p3, both behind the write index.
    buffer[static_cast<std::size_t> (p2 & delayMask)] += echoGain1 * buffer[static_cast<std::size_t> (p1 & delayMask)];
    buffer[static_cast<std::size_t> (p3 & delayMask)] += echoGain2 * buffer[static_cast<std::size_t> (p2 & delayMask)];

    // A roughly uniform value in [−1, 1] from the draw 0 … 32767, smoothed by a one-pole.
    const int k = 10923 * draw / 32768;
    // k spans 0 … 10922, so u runs from −32766/32767 to +32766/32767 in steps of 6/32767.
    const float u = static_cast<float> (6 * k - 32766) / 32767.0f;
    const double s = modulationSmoothing;
    modulation = static_cast<double> (u) * (1.0 - s) + s * modulation;
    const double bounded = std::clamp (modulation, -1.0, 1.0);
    // At least delayLength behind the write position: never negative, so truncation is floor.
    const double position = depth * bounded + static_cast<double> (delayLength + depth);
    const int whole = static_cast<int> (position);
    const double newer = buffer[static_cast<std::size_t> ((index - whole) & delayMask)];
    const double older = buffer[static_cast<std::size_t> ((index - whole - 1) & delayMask)];
    return newer + (older - newer) * (position - whole);
}

template <typename V>
V ChirpLowDS::cascade (V v) noexcept
{
    const double a = allpassCoefficient;
    for (std::size_t k = 0; k < static_cast<std::size_t> (2 * numSections); ++k)
        v = allpass (v, a, allpassStates[k]);
    return v;
}

template <typename V>
void ChirpLowDS::processSample (V& sample, const int* draws) noexcept
{
    // The decimation gain makes up for the zeros that replace all but one sample in each group.
    V v = (sample - loopFeedback * loadLanes<V> (loopOutput)) * static_cast<double> (decimation);
    {
        ChirpHP::Lanes<V> hp (highPass);
        v = hp.step (v);
    }
    // The counter is masked before use rather than after the increment, so it may rest at
    // decimation between calls; processRun keeps the same convention.
    sampleCounter &= decimationMask;
    {
        TenthOrderLowpass::Lanes<V> down (downFilter);
        v = down.step (v);
    }
    // Only counter 0 runs the all-passes, so the cascade works at the decimated rate and its
    // states advance once per group.
    v = sampleCounter != 0 ? V{} : cascade (v);
    sampleCounter += 1;
    V y;
    {
        TenthOrderLowpass::Lanes<V> up (upFilter);
        y = up.step (v);
    }

    const int i = writeIndex & delayMask;
    writeIndex = i;
    const int depth = std::clamp (modulationDepth, 0, maxModulationDepth);
    // The lane a double does not use keeps its previous loop output.
    double loop[2] = { loopOutput[0], loopOutput[1] };
    for (std::size_t ch = 0; ch < channelsOf<V>; ++ch)
    {
        delayBuffers[ch][static_cast<std::size_t> (i)] = laneOf (y, ch);
        double modulation = modulationState[ch];
        loop[ch] = delayLineStep (i, ch, draws[ch], modulation, depth);
        modulationState[ch] = modulation;
    }
    loopOutput = DoublePair{ loop[0], loop[1] };
    writeIndex += 1;
    sample = y;
}

template <typename V>
void ChirpLowDS::processRun (V* samples, const int* draws, int drawStride, int count) noexcept
{
    // Valid while count ≤ blockLimit(): every delay-line position that the echoes and the
    // modulated read touch lies behind the block, so the loop outputs of the whole block are known
    // before its outputs exist. The block then runs in three passes, each a long stretch of
    // independent work: input filters and delay-line reads; the cascade; the anti-image filter
    // and the delay-line writes.
    const int start = writeIndex & delayMask;
    const int depth = std::clamp (modulationDepth, 0, maxModulationDepth);
    // Arrays sized by maxBlockLength, which blockLimit caps count at.
    std::array<V, maxBlockLength> decimated;
    std::array<bool, maxBlockLength> carries;
    int numDecimated = 0;
    {
        ChirpHP::Lanes<V> hp (highPass);
        TenthOrderLowpass::Lanes<V> down (downFilter);
        V loop = loadLanes<V> (loopOutput);
        double modulation[2] = { modulationState[0], modulationState[1] };
        const double gain = static_cast<double> (decimation);
        int counter = sampleCounter;
        for (int n = 0; n < count; ++n)
        {
            V v = (samples[n] - loopFeedback * loop) * gain;
            v = hp.step (v);
            counter &= decimationMask;
            v = down.step (v);
            // carries records which samples were kept, so the third pass can put each cascade
            // output back in its original slot.
            carries[static_cast<std::size_t> (n)] = counter == 0;
            if (counter == 0)
                decimated[static_cast<std::size_t> (numDecimated++)] = v;
            counter += 1;

            const int i = (start + n) & delayMask;
            const int* draw = draws + n * drawStride;
            if constexpr (std::is_same_v<V, double>)
                loop = delayLineStep (i, 0, draw[0], modulation[0], depth);
            else
                loop = V{ delayLineStep (i, 0, draw[0], modulation[0], depth), delayLineStep (i, 1, draw[1], modulation[1], depth) };
        }
        storeLanes (loop, loopOutput);
        modulationState = DoublePair{ modulation[0], modulation[1] };
        sampleCounter = counter;
    }

    cascadeBlock (decimated.data(), numDecimated);

    TenthOrderLowpass::Lanes<V> up (upFilter);
    int next = 0;
    for (int n = 0; n < count; ++n)
    {
        const V v = carries[static_cast<std::size_t> (n)] ? decimated[static_cast<std::size_t> (next++)] : V{};
        const V y = up.step (v);
        const auto i = static_cast<std::size_t> ((start + n) & delayMask);
        for (std::size_t ch = 0; ch < channelsOf<V>; ++ch)
            delayBuffers[ch][i] = laneOf (y, ch);
        samples[n] = y;
    }
    // Same end state as count calls of processSample: the last written index plus one, unmasked.
    writeIndex = ((start + count - 1) & delayMask) + 1;
}

template <typename V>
void ChirpLowDS::cascadeBlock (V* values, int count) noexcept
{
    // A wavefront through the sections: at step t, section s takes sample t − s, so all sections
    // of a step are independent, and each all-pass still sees its samples in order.
    // pipe[s] holds the value waiting to enter section s.
    const int sections = numSections;
    if (sections == 0 || count == 0)
        return;
    const double a = allpassCoefficient;
    // pipe[sections] holds the finished output of the last section.
    std::array<V, maxSections + 1> pipe;
    for (int t = 0; t < count + sections - 1; ++t)
    {
        if (t < count)
            pipe[0] = values[t];
        const int high = std::min (sections - 1, t);
        const int low = std::max (0, t - count + 1);
        // Descending order lets section s + 1 consume pipe[s + 1] before section s overwrites it;
        // ascending order would skip a sample.
        for (int s = high; s >= low; --s)
        {
            const auto k = static_cast<std::size_t> (2 * s);
            const V first = allpass (pipe[static_cast<std::size_t> (s)], a, allpassStates[k]);
            pipe[static_cast<std::size_t> (s + 1)] = allpass (first, a, allpassStates[k + 1]);
        }
        if (t >= sections - 1)
            values[t - sections + 1] = pipe[static_cast<std::size_t> (sections)];
    }
}

template <typename V>
void ChirpLowDS::processBlock (V* samples, const int* draws, int drawStride, int count) noexcept
{
    const int limit = blockLimit();
    int done = 0;
    while (done < count)
    {
        // With tap3 or delayLength at 0 no run fits, and every sample goes through processSample.
        if (limit < 1)
        {
            processSample (samples[done], draws + done * drawStride);
            ++done;
            continue;
        }
        const int length = std::min (limit, count - done);
        processRun (samples + done, draws + done * drawStride, drawStride, length);
        done += length;
    }
}

// processRun and cascadeBlock are instantiated through these two.
template void ChirpLowDS::processBlock<double> (double*, const int*, int, int) noexcept;
template void ChirpLowDS::processBlock<DoublePair> (DoublePair*, const int*, int, int) noexcept;

void ChirpLowDS::process (double& sample) noexcept
{
    const int draws[1] = { random->next() };
    processSample (sample, draws);
}

void ChirpLowDS::processStereo (double& left, double& right) noexcept
{
    const int first = random->next();
    // The left lane always takes the first draw.
    const int draws[2] = { first, random->next() };
    DoublePair both{ left, right };
    processSample (both, draws);
    left = both[0];
    right = both[1];
}

} // namespace sarvane
