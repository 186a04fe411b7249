#pragma once

#include "cabinet/ConvolutionStage.h"

#include <algorithm>
#include <span>
#include <vector>

namespace sarvane
{

/** Zero-latency convolution of one channel with an IR of up to 8192 taps.

    Short mode (rates below 68000 Hz) applies taps 0 … 4095: a direct-form head of H = 64 taps with
    no delay, a 64-sample stage for taps 64 … 511 and a 512-sample stage for taps 512 … 4095. Long
    mode applies taps 0 … 8191 with H = 128 and stages of 128 and 1024. Each stage's built-in delay
    equals the first tap it covers, so the sum is the whole IR with no added latency. The output is
    0.2 times the convolution; that gain is part of the engine. The head sums its taps in order
    from tap 0, the same in processSample and in process.

    prepare fills the pending IR and spectra (builder thread); commit puts them to use (audio
    thread). The two must never overlap; see StereoConvolver for the hand-off between threads. All
    four stages exist at all times; the idle mode's keep their state. Nothing allocates after
    construction. */
class ChannelConvolver
{
public:
    static constexpr int maxTaps = 8192;
    static constexpr double outputGain = 0.2;

    ChannelConvolver();

    /** Taps of the IR that a mode applies: 4096 in short mode, 8192 in long mode. */
    static constexpr int tapsForMode (bool shortMode) noexcept { return shortMode ? 4096 : 8192; }

    /** Builder thread: copies ir (zero-padded to 8192 taps, longer IRs cut) into the pending IR and
        builds the pending spectra of the mode's two stages. */
    void prepare (std::span<const double> ir, bool shortMode) noexcept;

    /** Audio thread: the pending IR and the mode's pending spectra become active. */
    void commit (bool shortMode) noexcept;

    /** Zeroes the input history, both IRs and every stage's buffers: silence until the next commit. */
    void clear() noexcept;

    /** Zeroes the input history and every stage's signal buffers and block phase, keeping the IRs:
        the channel goes on as a new one with these IRs would. */
    void clearSignal() noexcept;

    double processSample (double x, bool shortMode) noexcept
    {
        return shortMode ? processSampleWithHead<64> (x) : processSampleWithHead<128> (x);
    }

    /** Convolves a float buffer in place: the same arithmetic as processSample, sample for sample,
        done 256 samples at a time (the heads together, the stages in runs between their block
        boundaries). */
    void process (float* samples, int numSamples, bool shortMode) noexcept;

private:
    static constexpr int maxHead = 128;
    static constexpr int chunkSize = 256;

    /** Makes room for `count` more samples after historyEnd, keeping the last maxHead before it. */
    void makeRoom (int count) noexcept;

    template <int headLength>
    double processSampleWithHead (double x) noexcept;

    /** Inlined into process, so that it is compiled as process is. */
    template <int headLength>
    [[gnu::always_inline]] inline void processChunk (float* samples, int count) noexcept;

    std::vector<double> pendingIR, activeIR;
    /** Input history, one for both heads (a mode change comes with a clear): the maxHead samples
        before historyEnd are the latest, oldest first, so a head reads the inputs of its taps
        contiguously backwards from the newest. */
    std::vector<double> history;
    int historyEnd = maxHead;
    std::vector<double> heads, stageOne, stageTwo; ///< outputs of one chunk
    ConvolutionStage stage64, stage512, stage128, stage1024;
};

template <int headLength>
inline double ChannelConvolver::processSampleWithHead (double x) noexcept
{
    makeRoom (1);
    history[static_cast<std::size_t> (historyEnd)] = x;
    const double* newest = history.data() + historyEnd;
    ++historyEnd;

    const double* taps = activeIR.data();
    double head = 0.0;
    for (int m = 0; m < headLength; ++m)
        head += taps[m] * newest[-m];

    double s1, s2;
    if constexpr (headLength == 64)
    {
        s1 = stage64.processSample (x);
        s2 = stage512.processSample (x);
    }
    else
    {
        s1 = stage128.processSample (x);
        s2 = stage1024.processSample (x);
    }
    return outputGain * (head + s1 + s2);
}

inline void ChannelConvolver::makeRoom (int count) noexcept
{
    if (historyEnd + count > static_cast<int> (history.size()))
    {
        std::copy (history.begin() + (historyEnd - maxHead), history.begin() + historyEnd, history.begin());
        historyEnd = maxHead;
    }
}

} // namespace sarvane
