#include "ChirpLowDSKernels.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace sarvane::springloop
{

namespace
{
using Loop = ChirpLowDSState;
constexpr int delayMask = Loop::delayMask;

/** Per-run state holders (Lanes, BlockLanes) of N filters, built in place. */
template <typename Lanes, typename Filter, std::size_t N, std::size_t... I>
std::array<Lanes, N> lanesOf (const std::array<Filter*, N>& filters, std::index_sequence<I...>) noexcept
{
    return { Lanes (*filters[I])... };
}

/** The input side of one loop over a run of samples, with the loop output and the modulation in
    locals, written back when the run ends: per sample the delay line's echoes and modulated read
    (delayLineStep), and the loop input from the loop output read at the sample before. */
template <typename V>
class LoopInput
{
public:
    /** A run from the loop's write position. */
    LoopInput (Loop& loop, const int* draws, int drawStride) noexcept
        : owner (loop)
        , settings (loop.delay)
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
    Loop& owner;
    const Loop::DelaySettings settings;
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
void inputFilters (const std::array<Loop*, N>& loops, const std::array<V*, N>& samples, int count) noexcept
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
void outputFilters (const std::array<Loop*, N>& loops, const std::array<V*, N>& samples, int count) noexcept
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
bool filtersShareLanes (const std::array<Loop*, N>& loops) noexcept
{
    if constexpr (std::is_same_v<V, double> && N == 2)
    {
        const Loop& one = *loops[0];
        const Loop& two = *loops[1];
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
void inputInLanes (const std::array<Loop*, N>& loops, const std::array<V*, N>& samples, const std::array<const int*, N>& draws, int drawStride, int count) noexcept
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
void outputFiltersInLanes (const std::array<Loop*, N>& loops, const std::array<V*, N>& samples, int count) noexcept
{
    if constexpr (std::is_same_v<V, double> && N == 2)
    {
        TenthOrderLowpass::BlockLanes<DoublePair> up (loops[0]->upFilter, loops[1]->upFilter);
        for (int n = 0; n < count; ++n)
        {
            const DoublePair y = up.step (n, DoublePair{ samples[0][n], samples[1][n] });
            storeLanes (y, samples[0][n], samples[1][n]);
        }
        up.nextChunk (count);
    }
}

/** The states of sections 0 … sections − 1 of two cascades as pairs, lane k from cascade k, held
    for a run and written back when it ends. */
class PairedStates
{
public:
    PairedStates (Loop::CascadeStates& lane0, Loop::CascadeStates& lane1, int sections) noexcept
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

    std::array<DoublePair, Loop::maxSections> first, second;

private:
    Loop::CascadeStates &one, &two;
    const std::size_t count;
};

/** `sections` sections with the states first[s], second[s] on T values in place, section after
    section (allpassStep): a section's states stay in registers through the T values, and the
    values in registers through the sections. Each section's recursion is short next to the path of
    a value through a section, so the processor runs the next sections ahead on the values that
    have left this one. One cascade (double) or two in the lanes of a pair. */
template <int T, typename V>
inline void cascadeTile (V* values, V* first, V* second, int sections, V a) noexcept
{
    std::array<V, T> x;
    std::copy_n (values, T, x.begin());
    for (std::size_t s = 0; s < static_cast<std::size_t> (sections); ++s)
    {
        V s1 = first[s], s2 = second[s];
        for (std::size_t t = 0; t < T; ++t)
            x[t] = allpassStep (allpassStep (x[t], a, s1), a, s2);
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

/** The cascade of one loop on `count` decimated values in place, channel one (double) or both
    channels in the lanes of a pair. */
template <typename V>
void cascadeBlock (Loop& loop, V* values, int count) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        cascadeInTiles (values, count, loop.allpassStates[0].first.data(), loop.allpassStates[0].second.data(), loop.numSections, loop.allpassCoefficient);
    else
    {
        PairedStates states (loop.allpassStates[0], loop.allpassStates[1], loop.numSections);
        cascadeInTiles (values, count, states.first.data(), states.second.data(), loop.numSections, splat<DoublePair> (loop.allpassCoefficient));
    }
}

/** The cascades of two loops on channel one, `count` values of each in place: side by side in the
    lanes of a pair through the sections both have, then the rest of the longer one alone. */
void cascadePair (Loop& one, Loop& two, double* oneValues, double* twoValues, int count) noexcept
{
    const int shared = std::min (one.numSections, two.numSections);
    std::array<DoublePair, maxRunLength> both;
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

/** Runs of `count` ≤ runLimit samples through N loops. */
template <typename V, std::size_t N>
void processRuns (const std::array<Loop*, N>& loops, const std::array<V*, N>& samples, const std::array<const int*, N>& draws, int drawStride, int count) noexcept
{
    // Valid while count ≤ runLimit of every loop: every delay-line position that the echoes and
    // the modulated read touch lies behind the run, so the loop outputs of the whole run are known
    // before its outputs exist. The run then goes in passes, each a stretch of independent or
    // singly recursive work: delay-line reads, loop input, high-pass, anti-alias filter, cascade,
    // anti-image filter, delay-line writes. The recursive passes step all loops in one pass, so
    // that their recursions overlap; two mono loops whose filters share the lanes of a pair also
    // read their delay lines in the pass of the input filters, and two mono loops with as many
    // decimated samples run their cascades in the lanes of a pair.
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
    std::array<std::array<V, maxRunLength>, N> decimated;
    std::array<int, N> firsts, counts;
    for (std::size_t k = 0; k < N; ++k)
    {
        Loop& loop = *loops[k];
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
        cascadeBlock (*loops[k], decimated[k].data(), counts[k]);
    for (std::size_t k = 0; k < N; ++k)
    {
        V* x = samples[k];
        for (int n = 0; n < count; ++n)
            x[n] = V{};
        for (int d = 0; d < counts[k]; ++d)
            x[firsts[k] + d * loops[k]->decimation] = decimated[k][static_cast<std::size_t> (d)];
    }

    if (inLanes)
        outputFiltersInLanes (loops, samples, count);
    else
        outputFilters (loops, samples, count);

    for (std::size_t k = 0; k < N; ++k)
    {
        Loop& loop = *loops[k];
        for (int n = 0; n < count; ++n)
        {
            const auto i = static_cast<std::size_t> ((starts[k] + n) & delayMask);
            for (std::size_t ch = 0; ch < laneCount<V>; ++ch)
                loop.delayBuffers[ch][i] = laneOf (samples[k][n], ch);
        }
        loop.writeIndex = ((starts[k] + count - 1) & delayMask) + 1;
    }
}

} // namespace

int runLimit (const ChirpLowDSState& loop) noexcept
{
    return std::max (0, std::min ({ loop.delay.tap3, loop.delay.delayLength, maxRunLength }));
}

template <typename V>
void processRun (ChirpLowDSState& loop, V* samples, const int* draws, int drawStride, int count) noexcept
{
    processRuns<V, 1> ({ &loop }, { samples }, { draws }, drawStride, count);
}

template <typename V>
void processRunPair (ChirpLowDSState& first, V* firstSamples, const int* firstDraws, ChirpLowDSState& second, V* secondSamples, const int* secondDraws, int drawStride, int count) noexcept
{
    processRuns<V, 2> ({ &first, &second }, { firstSamples, secondSamples }, { firstDraws, secondDraws }, drawStride, count);
}

template void processRun<double> (ChirpLowDSState&, double*, const int*, int, int) noexcept;
template void processRun<DoublePair> (ChirpLowDSState&, DoublePair*, const int*, int, int) noexcept;
template void processRunPair<double> (ChirpLowDSState&, double*, const int*, ChirpLowDSState&, double*, const int*, int, int) noexcept;
template void processRunPair<DoublePair> (ChirpLowDSState&, DoublePair*, const int*, ChirpLowDSState&, DoublePair*, const int*, int, int) noexcept;

} // namespace sarvane::springloop
