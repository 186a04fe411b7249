#pragma once

#include "ChirpDownSampleFilter.h"
#include "ChirpHP.h"
#include "elements/DoublePair.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace sarvane
{

/** What the loop of one spring runs on: the settings that ChirpLowDS derives from its controls
    and the loop's running state. ChirpLowDS owns one privately and hands it by reference to the
    block kernels (ChirpLowDSKernels.h); the per-sample steps both paths share are below.
    Holds the delay lines (256 KiB). */
struct ChirpLowDSState
{
    static constexpr int maxSections = 55;
    static constexpr int delayBufferLength = 16384;
    static constexpr int delayMask = delayBufferLength - 1;
    static constexpr int maxModulationDepth = 64;

    /** The delay line's settings; a run copies them into locals, which writes to the delay line
        cannot change. */
    struct DelaySettings
    {
        int tap1 = 0, tap2 = 0, tap3 = 0; ///< echo spacings, tap1 + tap2 + tap3 = delayLength
        int delayLength = 0;
        int depth = 4; ///< modulation depth in samples, 0 … maxModulationDepth
        double echoGain1 = 0.1, echoGain2 = 0.1;
        double smoothing = 0.93; ///< the modulation's one-pole factor
    };

    /** One channel's cascade states w₋₁ in section order: first[s] for the first all-pass of
        section s, second[s] for its second. */
    struct CascadeStates
    {
        std::array<double, maxSections> first{};
        std::array<double, maxSections> second{};
    };

    int numSections = 50;
    double allpassCoefficient = 0.6;
    int decimation = 4;
    int decimationMask = 3;
    double loopFeedback = -0.64;
    DelaySettings delay;

    std::array<CascadeStates, 2> allpassStates{}; ///< per channel
    ChirpHP highPass;
    ChirpDownSampleFilter downFilter, upFilter;
    int sampleCounter = 0; ///< the decimation phase
    DoublePair loopOutput{};
    std::array<std::array<double, delayBufferLength>, 2> delayBuffers{};
    int writeIndex = 0;
    DoublePair modulationState{};
};

/** One first-order all-pass (a + z⁻¹)/(1 + a·z⁻¹): w = in − a·w₋₁, out = a·w + w₋₁, with `state`
    holding w₋₁ and becoming w. One value (double) or two in the lanes of a pair; `a` a double or a
    pair. */
template <typename V, typename A>
inline V allpassStep (V in, A a, V& state) noexcept
{
    const V w = in - a * state;
    const V out = a * w + state;
    state = w;
    return out;
}

/** Echo additions and the modulated read just after the write at `index` into one channel's
    delay line, with the random value `draw` and the channel's modulation state; returns the new
    loop output. */
inline double delayLineStep (std::array<double, ChirpLowDSState::delayBufferLength>& buffer, const ChirpLowDSState::DelaySettings& d, int index, int draw, double& modulation) noexcept
{
    constexpr int mask = ChirpLowDSState::delayMask;
    const int p1 = index - d.tap3;
    const int p2 = p1 - d.tap1;
    const int p3 = p2 - d.tap2;
    buffer[static_cast<std::size_t> (p2 & mask)] += d.echoGain1 * buffer[static_cast<std::size_t> (p1 & mask)];
    buffer[static_cast<std::size_t> (p3 & mask)] += d.echoGain2 * buffer[static_cast<std::size_t> (p2 & mask)];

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
    const double newer = buffer[static_cast<std::size_t> ((index - whole) & mask)];
    const double older = buffer[static_cast<std::size_t> ((index - whole - 1) & mask)];
    return newer + (older - newer) * (position - whole);
}

} // namespace sarvane
