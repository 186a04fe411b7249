#include "ChirpLowDS.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace sarvane
{

namespace
{
constexpr int delayMask = ChirpLowDS::delayBufferLength - 1;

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

/** Per-run state holders (Lanes, BlockLanes) of N filters, built in place. */
template <typename Lanes, typename Filter, std::size_t N, std::size_t... I>
std::array<Lanes, N> lanesOf (const std::array<Filter*, N>& filters, std::index_sequence<I...>) noexcept
{
    return { Lanes (*filters[I])... };
}

/** The delay line's settings for a run of samples. */
struct DelayLineSettings
{
    int tap1, tap2, tap3, delayLength, depth;
    double echoGain1, echoGain2, smoothing;
};

DelayLineSettings delayLineSettings (const ChirpLowDS& loop) noexcept
{
    return { loop.tap1, loop.tap2, loop.tap3, loop.delayLength, std::clamp (loop.modulationDepth, 0, ChirpLowDS::maxModulationDepth), loop.echoGain1, loop.echoGain2, loop.modulationSmoothing };
}

/** Echo additions and the modulated read just after the write at `index` into one channel's
    delay line, with the random value `draw` and the channel's modulation state; returns the new
    loop output. */
inline double delayLineStep (std::array<double, ChirpLowDS::delayBufferLength>& buffer, const DelayLineSettings& d, int index, int draw, double& modulation) noexcept
{
    const int p1 = index - d.tap3;
    const int p2 = p1 - d.tap1;
    const int p3 = p2 - d.tap2;
    buffer[static_cast<std::size_t> (p2 & delayMask)] += d.echoGain1 * buffer[static_cast<std::size_t> (p1 & delayMask)];
    buffer[static_cast<std::size_t> (p3 & delayMask)] += d.echoGain2 * buffer[static_cast<std::size_t> (p2 & delayMask)];

    // A roughly uniform value u = (6k − 32766)/32767 in [−1, 1], k = ⌊10923·draw/32768⌋, from the
    // draw 0 … 32767, rounded to single precision, then smoothed by a one-pole. The quotient is
    // formed in double precision and rounded once to float: that is the correctly rounded float
    // quotient (what a float division gives), because n/32767 (|n| ≤ 32766, n ≠ 0) never lies
    // within 2⁻⁴⁰ (relative) of a float rounding boundary while the double product is within
    // 2⁻⁵², and it spares a division per sample and channel.
    const int k = (10923 * draw) >> 15;
    const auto u = static_cast<float> (static_cast<double> (6 * k - 32766) * (1.0 / 32767.0));
    modulation = static_cast<double> (u) * (1.0 - d.smoothing) + d.smoothing * modulation;
    const double bounded = std::clamp (modulation, -1.0, 1.0);
    // At least delayLength behind the write position: never negative, so truncation is floor.
    const double position = d.depth * bounded + static_cast<double> (d.delayLength + d.depth);
    const int whole = static_cast<int> (position);
    const double newer = buffer[static_cast<std::size_t> ((index - whole) & delayMask)];
    const double older = buffer[static_cast<std::size_t> ((index - whole - 1) & delayMask)];
    return newer + (older - newer) * (position - whole);
}

/** The input side of one loop over a run of samples, with the loop output and the modulation in
    locals, written back when the run ends: per sample the delay line's echoes and modulated read
    (delayLineStep), and the loop input from the loop output read at the sample before. */
template <typename V>
class LoopInput
{
public:
    /** A run from the loop's write position, with the random values draws[n·drawStride] (channel
        one) and draws[n·drawStride + 1] (channel two). */
    LoopInput (ChirpLowDS& loop, const int* draws, int drawStride) noexcept
        : owner (loop)
        , settings (delayLineSettings (loop))
        , start (loop.writeIndex & delayMask)
        , draw (draws)
        , stride (drawStride)
        , feedback (loop.loopFeedback)
        , gain (static_cast<double> (loop.decimation))
        , previous (loadLanes<V> (loop.loopOutput))
        , modulation{ loop.modulationState[0], loop.modulationState[1] }
    {
    }
    ~LoopInput()
    {
        storeLanes (previous, owner.loopOutput);
        owner.modulationState = DoublePair{ modulation[0], modulation[1] };
    }
    LoopInput (const LoopInput&) = delete;
    LoopInput& operator= (const LoopInput&) = delete;

    /** Sample n of the run (in order from 0): the loop input for the input sample x. */
    V step (int n, V x) noexcept
    {
        const int i = (start + n) & delayMask;
        const int* d = draw + n * stride;
        V next;
        if constexpr (std::is_same_v<V, double>)
            next = delayLineStep (owner.delayBuffers[0], settings, i, d[0], modulation[0]);
        else
        {
            const double left = delayLineStep (owner.delayBuffers[0], settings, i, d[0], modulation[0]);
            next = V{ left, delayLineStep (owner.delayBuffers[1], settings, i, d[1], modulation[1]) };
        }
        const V in = (x - feedback * previous) * gain;
        previous = next;
        return in;
    }

private:
    ChirpLowDS& owner;
    const DelayLineSettings settings;
    const int start;
    const int* const draw;
    const int stride;
    const double feedback, gain;
    V previous; ///< the loop output read at the sample before
    double modulation[2];
};

/** The high-pass and the anti-alias filter on the runs of N loops, stepped in one loop so that
    their recursions overlap. */
template <typename V, std::size_t N>
void inputFilters (const std::array<ChirpLowDS*, N>& loops, const std::array<V*, N>& samples, int count) noexcept
{
    constexpr auto indices = std::make_index_sequence<N>();
    std::array<ChirpHP*, N> highPasses;
    std::array<TenthOrderLowpass*, N> downFilters;
    for (std::size_t k = 0; k < N; ++k)
    {
        highPasses[k] = &loops[k]->highPass;
        downFilters[k] = &loops[k]->downFilter;
    }
    auto hp = lanesOf<ChirpHP::Lanes<V>> (highPasses, indices);
    auto down = lanesOf<TenthOrderLowpass::BlockLanes<V>> (downFilters, indices);
    for (int n = 0; n < count; ++n)
        for (std::size_t k = 0; k < N; ++k)
            samples[k][n] = down[k].step (n, hp[k].step (samples[k][n]));
    for (auto& filter : down)
        filter.nextChunk (count);
}

/** The anti-image filter on the runs of N loops, stepped in one loop. */
template <typename V, std::size_t N>
void outputFilters (const std::array<ChirpLowDS*, N>& loops, const std::array<V*, N>& samples, int count) noexcept
{
    std::array<TenthOrderLowpass*, N> upFilters;
    for (std::size_t k = 0; k < N; ++k)
        upFilters[k] = &loops[k]->upFilter;
    auto up = lanesOf<TenthOrderLowpass::BlockLanes<V>> (upFilters, std::make_index_sequence<N>());
    for (int n = 0; n < count; ++n)
        for (std::size_t k = 0; k < N; ++k)
            samples[k][n] = up[k].step (n, samples[k][n]);
    for (auto& filter : up)
        filter.nextChunk (count);
}

/** Whether the filters of two loops run on channel one (V = double) have the same coefficients,
    so that they can run in the two lanes of a pair: half the instructions, and each lane gives
    what its own filter gives. */
template <typename V, std::size_t N>
bool filtersShareLanes (const std::array<ChirpLowDS*, N>& loops) noexcept
{
    if constexpr (std::is_same_v<V, double> && N == 2)
    {
        const ChirpLowDS& one = *loops[0];
        const ChirpLowDS& two = *loops[1];
        const auto same = [] (const TenthOrderLowpass& f, const TenthOrderLowpass& g)
        { return f.b == g.b && f.c == g.c; };
        return one.highPass.gainA == two.highPass.gainA && one.highPass.gainB == two.highPass.gainB && one.highPass.pole == two.highPass.pole && same (one.downFilter, two.downFilter) && same (one.upFilter, two.upFilter);
    }
    else
        return false;
}

/** For two loops on channel one whose filters share the lanes of a pair: the loop inputs
    (LoopInput), then both loops' high-passes and anti-alias filters in the lanes of one pair, in
    one pass, so that the filters' recursion overlaps the delay-line work. */
template <typename V, std::size_t N>
void inputInLanes (const std::array<ChirpLowDS*, N>& loops, const std::array<V*, N>& samples, const std::array<const int*, N>& draws, int drawStride, int count) noexcept
{
    if constexpr (std::is_same_v<V, double> && N == 2)
    {
        LoopInput<double> one (*loops[0], draws[0], drawStride), two (*loops[1], draws[1], drawStride);
        ChirpHP::Lanes<DoublePair> hp (loops[0]->highPass, loops[1]->highPass);
        TenthOrderLowpass::BlockLanes<DoublePair> down (loops[0]->downFilter, loops[1]->downFilter);
        for (int n = 0; n < count; ++n)
        {
            const DoublePair in{ one.step (n, samples[0][n]), two.step (n, samples[1][n]) };
            storeLanes (down.step (n, hp.step (in)), samples[0][n], samples[1][n]);
        }
        down.nextChunk (count);
    }
}

/** outputFilters for two loops on channel one whose filters share the lanes of a pair. */
template <typename V, std::size_t N>
void outputFiltersInLanes (ChirpLowDS& one, ChirpLowDS& two, const std::array<V*, N>& samples, int count) noexcept
{
    if constexpr (std::is_same_v<V, double> && N == 2)
    {
        TenthOrderLowpass::BlockLanes<DoublePair> up (one.upFilter, two.upFilter);
        for (int n = 0; n < count; ++n)
        {
            const DoublePair y = up.step (n, DoublePair{ samples[0][n], samples[1][n] });
            storeLanes (y, samples[0][n], samples[1][n]);
        }
        up.nextChunk (count);
    }
}

/** One first-order all-pass (a + z⁻¹)/(1 + a·z⁻¹): w = in − a·w₋₁, out = a·w + w₋₁. */
template <typename V>
inline V allpass (V in, double a, DoublePair& state) noexcept
{
    const V previous = loadLanes<V> (state);
    const V w = in - a * previous;
    storeLanes (w, state);
    return a * w + previous;
}

/** allpass on the state of one all-pass in channel one's (V = double) or both channels' arrays. */
template <typename V>
inline V allpassOnChannels (V in, double a, double& channel0, double& channel1) noexcept
{
    DoublePair state = lanes<DoublePair> (channel0, channel1);
    const V out = allpass (in, a, state);
    storeLanes (loadLanes<V> (state), channel0, channel1);
    return out;
}

/** The states of sections 0 … sections − 1 of two cascades as pairs, lane k from cascade k, held
    for a run and written back when it ends. */
class PairedStates
{
public:
    PairedStates (ChirpLowDS::CascadeStates& lane0, ChirpLowDS::CascadeStates& lane1, int sections) noexcept
        : one (lane0)
        , two (lane1)
        , count (static_cast<std::size_t> (sections))
    {
        for (std::size_t s = 0; s < count; ++s)
        {
            first[s] = DoublePair{ one.first[s], two.first[s] };
            second[s] = DoublePair{ one.second[s], two.second[s] };
        }
    }
    ~PairedStates()
    {
        for (std::size_t s = 0; s < count; ++s)
        {
            storeLanes (first[s], one.first[s], two.first[s]);
            storeLanes (second[s], one.second[s], two.second[s]);
        }
    }
    PairedStates (const PairedStates&) = delete;
    PairedStates& operator= (const PairedStates&) = delete;

    std::array<DoublePair, ChirpLowDS::maxSections> first, second;

private:
    ChirpLowDS::CascadeStates &one, &two;
    const std::size_t count;
};

/** `sections` sections with the states first[s], second[s] on T values in place, section after
    section, with the arithmetic of allpass: a section's states stay in registers through the T
    values, and the values in registers through the sections. Each section's recursion is short
    next to the path of a value through a section, so the processor runs the next sections ahead
    on the values that have left this one. One cascade (double) or two in the lanes of a pair. */
template <int T, typename V>
inline void cascadeTile (V* values, V* first, V* second, int sections, V a) noexcept
{
    std::array<V, T> x;
    std::copy_n (values, T, x.begin());
    for (std::size_t s = 0; s < static_cast<std::size_t> (sections); ++s)
    {
        V s1 = first[s], s2 = second[s];
        for (std::size_t t = 0; t < T; ++t)
        {
            const V w1 = x[t] - a * s1;
            const V middle = a * w1 + s1;
            const V w2 = middle - a * s2;
            x[t] = a * w2 + s2;
            s1 = w1;
            s2 = w2;
        }
        first[s] = s1;
        second[s] = s2;
    }
    std::copy_n (x.begin(), T, values);
}

/** cascadeTile over `count` values, in tiles of 8 and the rest in tiles of 4, 2 and 1. */
template <typename V>
void cascadeInTiles (V* values, int count, V* first, V* second, int sections, V a) noexcept
{
    int done = 0;
    for (; done + 8 <= count; done += 8)
        cascadeTile<8> (values + done, first, second, sections, a);
    if (done + 4 <= count)
    {
        cascadeTile<4> (values + done, first, second, sections, a);
        done += 4;
    }
    if (done + 2 <= count)
    {
        cascadeTile<2> (values + done, first, second, sections, a);
        done += 2;
    }
    if (done < count)
        cascadeTile<1> (values + done, first, second, sections, a);
}

/** The cascades of two loops on channel one, `count` values of each in place: side by side in the
    lanes of a pair through the sections both have, then the rest of the longer one alone. */
void cascadePair (ChirpLowDS& one, ChirpLowDS& two, double* oneValues, double* twoValues, int count) noexcept
{
    const int shared = std::min (one.numSections, two.numSections);
    std::array<DoublePair, ChirpLowDS::maxBlockLength> both;
    for (std::size_t n = 0; n < static_cast<std::size_t> (count); ++n)
        both[n] = DoublePair{ oneValues[n], twoValues[n] };
    {
        PairedStates states (one.allpassStates[0], two.allpassStates[0], shared);
        cascadeInTiles (both.data(), count, states.first.data(), states.second.data(), shared, DoublePair{ one.allpassCoefficient, two.allpassCoefficient });
    }
    for (std::size_t n = 0; n < static_cast<std::size_t> (count); ++n)
        storeLanes (both[n], oneValues[n], twoValues[n]);

    for (auto [loop, values] : { std::pair{ &one, oneValues }, std::pair{ &two, twoValues } })
        if (loop->numSections > shared)
        {
            auto& states = loop->allpassStates[0];
            cascadeInTiles (values, count, states.first.data() + shared, states.second.data() + shared, loop->numSections - shared, loop->allpassCoefficient);
        }
}

} // namespace

ChirpLowDS::ChirpLowDS (LcgRandom& generator) noexcept
    : random (&generator)
{
    setDelayTime (delayTime);
}

void ChirpLowDS::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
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
    const int compensation = static_cast<int> ((1.0 - a) / (1.0 + a) * 2.0 * decimation * numSections);
    const float length = seconds * sampleRate - static_cast<float> (compensation);
    // Halves round up; lengths outside the delay line are limited to it.
    const float rounded = std::floor (length + 0.5f);
    delayLength = rounded >= static_cast<float> (maxDelayLength) ? maxDelayLength : (rounded > 0.0f ? static_cast<int> (rounded) : 0);
    tap2 = static_cast<int> (std::clamp (halfPeriod * 2.0f * tapSpacing, 0.0f, static_cast<float> (maxDelayLength)));
    tap1 = delayLength / 5;
    tap3 = delayLength - tap1 - tap2;
    for (auto& buffer : delayBuffers)
        buffer.fill (0.0);
}

void ChirpLowDS::setChirpFrequency (float frequencyHz) noexcept
{
    if (!(frequencyHz > 0.0f) || !std::isfinite (frequencyHz))
        return;
    chirpFrequency = frequencyHz;
    halfPeriod = sampleRate * 0.5f / frequencyHz;
    roundedHalfPeriod = static_cast<int> (std::floor (std::min (halfPeriod, 1.0e9f) + 0.5f)) - 1;
    setDelayTime (delayTime);
}

void ChirpLowDS::setNumSections (float sections) noexcept
{
    numSections = sections >= static_cast<float> (maxSections) ? maxSections : (sections > 0.0f ? static_cast<int> (sections) : 0);
    setDelayTime (delayTime);
}

void ChirpLowDS::setAllpassCoefficient (double a) noexcept
{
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
    return std::max (0, std::min ({ tap3, delayLength, maxBlockLength }));
}

template <typename V>
V ChirpLowDS::cascade (V v) noexcept
{
    const double a = allpassCoefficient;
    auto& [channel0, channel1] = allpassStates;
    for (std::size_t s = 0; s < static_cast<std::size_t> (numSections); ++s)
    {
        v = allpassOnChannels (v, a, channel0.first[s], channel1.first[s]);
        v = allpassOnChannels (v, a, channel0.second[s], channel1.second[s]);
    }
    return v;
}

template <typename V>
void ChirpLowDS::processSample (V& sample, const int* draws) noexcept
{
    V v = (sample - loopFeedback * loadLanes<V> (loopOutput)) * static_cast<double> (decimation);
    {
        ChirpHP::Lanes<V> hp (highPass);
        v = hp.step (v);
    }
    sampleCounter &= decimationMask;
    {
        TenthOrderLowpass::Lanes<V> down (downFilter);
        v = down.step (v);
    }
    v = sampleCounter != 0 ? V{} : cascade (v);
    sampleCounter += 1;
    V y;
    {
        TenthOrderLowpass::Lanes<V> up (upFilter);
        y = up.step (v);
    }

    const int i = writeIndex & delayMask;
    writeIndex = i;
    const DelayLineSettings settings = delayLineSettings (*this);
    double loop[2] = { loopOutput[0], loopOutput[1] };
    for (std::size_t ch = 0; ch < channelsOf<V>; ++ch)
    {
        delayBuffers[ch][static_cast<std::size_t> (i)] = laneOf (y, ch);
        double modulation = modulationState[ch];
        loop[ch] = delayLineStep (delayBuffers[ch], settings, i, draws[ch], modulation);
        modulationState[ch] = modulation;
    }
    loopOutput = DoublePair{ loop[0], loop[1] };
    writeIndex += 1;
    sample = y;
}

template <typename V, std::size_t N>
void ChirpLowDS::processRuns (const std::array<ChirpLowDS*, N>& loops, const std::array<V*, N>& samples, const std::array<const int*, N>& draws, int drawStride, int count) noexcept
{
    // Valid while count ≤ blockLimit() of every loop: every delay-line position that the echoes
    // and the modulated read touch lies behind the block, so the loop outputs of the whole block
    // are known before its outputs exist. The block then runs in passes, each a stretch of
    // independent or singly recursive work: delay-line reads, loop input, high-pass, anti-alias
    // filter, cascade, anti-image filter, delay-line writes. The recursive passes step all loops
    // in one pass, so that their recursions overlap; two mono loops whose filters share the lanes
    // of a pair also read their delay lines in the pass of the input filters, and two mono loops
    // with as many decimated samples run their cascades in the lanes of a pair.
    std::array<int, N> starts;
    for (std::size_t k = 0; k < N; ++k)
        starts[k] = loops[k]->writeIndex & delayMask;

    const bool inLanes = filtersShareLanes<V> (loops);
    if (inLanes)
        inputInLanes (loops, samples, draws, drawStride, count);
    else
    {
        for (std::size_t k = 0; k < N; ++k)
        {
            LoopInput<V> input (*loops[k], draws[k], drawStride);
            for (int n = 0; n < count; ++n)
                samples[k][n] = input.step (n, samples[k][n]);
        }
        inputFilters (loops, samples, count);
    }

    // One sample in `decimation` enters the cascade, the others become zeros.
    std::array<std::array<V, maxBlockLength>, N> decimated;
    std::array<int, N> firsts, counts;
    for (std::size_t k = 0; k < N; ++k)
    {
        ChirpLowDS& loop = *loops[k];
        const int phase = loop.sampleCounter & loop.decimationMask;
        firsts[k] = (loop.decimation - phase) & loop.decimationMask;
        counts[k] = 0;
        for (int n = firsts[k]; n < count; n += loop.decimation)
            decimated[k][static_cast<std::size_t> (counts[k]++)] = samples[k][n];
        loop.sampleCounter = ((phase + count - 1) & loop.decimationMask) + 1;
    }
    bool cascaded = false;
    if constexpr (std::is_same_v<V, double> && N == 2)
        if (counts[0] == counts[1])
        {
            cascadePair (*loops[0], *loops[1], decimated[0].data(), decimated[1].data(), counts[0]);
            cascaded = true;
        }
    for (std::size_t k = 0; k < N && !cascaded; ++k)
        loops[k]->cascadeBlock (decimated[k].data(), counts[k]);
    for (std::size_t k = 0; k < N; ++k)
    {
        V* x = samples[k];
        for (int n = 0; n < count; ++n)
            x[n] = V{};
        for (int d = 0; d < counts[k]; ++d)
            x[firsts[k] + d * loops[k]->decimation] = decimated[k][static_cast<std::size_t> (d)];
    }

    if (inLanes)
        outputFiltersInLanes (*loops[0], *loops[1], samples, count);
    else
        outputFilters (loops, samples, count);

    for (std::size_t k = 0; k < N; ++k)
    {
        ChirpLowDS& loop = *loops[k];
        for (int n = 0; n < count; ++n)
        {
            const auto i = static_cast<std::size_t> ((starts[k] + n) & delayMask);
            for (std::size_t ch = 0; ch < channelsOf<V>; ++ch)
                loop.delayBuffers[ch][i] = laneOf (samples[k][n], ch);
        }
        loop.writeIndex = ((starts[k] + count - 1) & delayMask) + 1;
    }
}

template <typename V>
void ChirpLowDS::cascadeBlock (V* values, int count) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        cascadeInTiles (values, count, allpassStates[0].first.data(), allpassStates[0].second.data(), numSections, allpassCoefficient);
    else
    {
        PairedStates states (allpassStates[0], allpassStates[1], numSections);
        cascadeInTiles (values, count, states.first.data(), states.second.data(), numSections, splat<DoublePair> (allpassCoefficient));
    }
}

template <typename V>
void ChirpLowDS::processBlock (V* samples, const int* draws, int drawStride, int count) noexcept
{
    const int limit = blockLimit();
    int done = 0;
    while (done < count)
    {
        if (limit < 1)
        {
            processSample (samples[done], draws + done * drawStride);
            ++done;
            continue;
        }
        const int length = std::min (limit, count - done);
        processRuns<V, 1> ({ this }, { samples + done }, { draws + done * drawStride }, drawStride, length);
        done += length;
    }
}

template <typename V>
void ChirpLowDS::processBlockPair (ChirpLowDS& first, V* firstSamples, const int* firstDraws, ChirpLowDS& second, V* secondSamples, const int* secondDraws, int drawStride, int count) noexcept
{
    const int limit = std::min (first.blockLimit(), second.blockLimit());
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
        processRuns<V, 2> ({ &first, &second }, { firstSamples + done, secondSamples + done }, { firstDraws + offset, secondDraws + offset }, drawStride, length);
        done += length;
    }
}

template void ChirpLowDS::processBlockPair<double> (ChirpLowDS&, double*, const int*, ChirpLowDS&, double*, const int*, int, int) noexcept;
template void ChirpLowDS::processBlockPair<DoublePair> (ChirpLowDS&, DoublePair*, const int*, ChirpLowDS&, DoublePair*, const int*, int, int) noexcept;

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
    const int draws[2] = { first, random->next() };
    DoublePair both{ left, right };
    processSample (both, draws);
    left = both[0];
    right = both[1];
}

} // namespace sarvane
