#pragma once

#include "cabinet/ConvolutionStage.h"

#include <span>
#include <vector>

namespace sarvane
{

/** Zero-latency convolution of one channel with an IR of up to 8192 taps.

    Short mode (rates below 68000 Hz) applies taps 0 … 4095: a direct-form head of H = 64 taps with
    no delay, a 64-sample stage for taps 64 … 511 and a 512-sample stage for taps 512 … 4095. Long
    mode applies taps 0 … 8191 with H = 128 and stages of 128 and 1024. Each stage's built-in delay
    equals the first tap it covers, so the sum is the whole IR with no added latency. The output is
    0.2 times the convolution; that gain is part of the engine.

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

    /** Zeroes the histories, both IRs and every stage's buffers: silence until the next commit. */
    void clear() noexcept;

    double processSample (double x, bool shortMode) noexcept
    {
        return shortMode ? processSampleWithHead<64> (x) : processSampleWithHead<128> (x);
    }

    /** Convolves a float buffer in place, sample by sample. */
    void process (float* samples, int numSamples, bool shortMode) noexcept;

private:
    template <int headLength>
    double processSampleWithHead (double x) noexcept;

    template <int headLength>
    void processBlockWithHead (float* samples, int numSamples) noexcept;

    std::vector<double> pendingIR, activeIR;
    /** Input histories of the heads, 2H values each: the sample of age a sits at start + a and
        again H places further on, so the last H samples are always contiguous, newest first. */
    std::vector<double> shortHistory, longHistory;
    int historyPos = 0;
    ConvolutionStage stage64, stage512, stage128, stage1024;
};

template <int headLength>
inline double ChannelConvolver::processSampleWithHead (double x) noexcept
{
    double* history = headLength == 64 ? shortHistory.data() : longHistory.data();
    const int i = historyPos % headLength;
    const int start = headLength - 1 - i; // newest sample; ages run upwards from here
    history[start] = x;
    history[start + headLength] = x;

    // Eight interleaved partial sums keep the multiply-adds independent of one another.
    const double* recent = history + start;
    const double* taps = activeIR.data();
    double partial[8] = {};
    for (int m = 0; m < headLength; m += 8)
        for (int lane = 0; lane < 8; ++lane)
            partial[lane] += taps[m + lane] * recent[m + lane];
    const double head = ((partial[0] + partial[4]) + (partial[1] + partial[5])) + ((partial[2] + partial[6]) + (partial[3] + partial[7]));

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
    historyPos = i + 1;
    return outputGain * (head + s1 + s2);
}

} // namespace sarvane
