#pragma once

#include "ChirpLowDSState.h"
#include "TenthOrderLowpass.h"

namespace sarvane::springloop
{

/** The block kernels of a spring loop: runs of samples through one loop or two, on the state
    they are given (ChirpLowDS's), with the arithmetic of ChirpLowDS's per-sample path in another
    order, bit for bit its results. A run of `count` samples takes the random values
    draws[n·drawStride] (channel one) and draws[n·drawStride + 1] (channel two); V = double runs
    channel one, DoublePair both channels. Audio thread. */

/** The longest run the kernels take in one call. */
inline constexpr int maxRunLength = TenthOrderLowpass::BlockLanes<double>::chunk;

/** The longest run of `loop` whose delay-line reads and echo taps all reach behind the run, so
    that its outputs can be written after the loop outputs are read; 0 when the per-sample order
    must be kept. */
int runLimit (const ChirpLowDSState& loop) noexcept;

/** `count` ≤ runLimit (loop) samples through one loop, in place. */
template <typename V>
void processRun (ChirpLowDSState& loop, V* samples, const int* draws, int drawStride, int count) noexcept;

/** `count` samples through each of two loops (count ≤ the runLimit of both), with their
    recursions interleaved. */
template <typename V>
void processRunPair (ChirpLowDSState& first, V* firstSamples, const int* firstDraws, ChirpLowDSState& second, V* secondSamples, const int* secondDraws, int drawStride, int count) noexcept;

} // namespace sarvane::springloop
