/*
 * Convolves one channel with an impulse response of up to maxTaps taps. The head taps are summed
 * directly in the time domain, and the rest is split across two ConvolutionStage objects. Short
 * mode uses a 64-tap head with the 64 and 512 stages; the other mode uses a 128-tap head with the
 * 128 and 1024 stages. prepare stages a new response as pending, and commit makes it active.
 * process walks the input in chunks of at most chunkSize, appending each chunk to history so the
 * head sums can read earlier samples.
 */
#include "cabinet/ChannelConvolver.h"

#include "cabinet/WideVectors.h"

#include <algorithm>

namespace sarvane
{

ChannelConvolver::ChannelConvolver()
    : pendingIR (maxTaps, 0.0)
    , activeIR (maxTaps, 0.0)
    , history (maxHead + chunkSize, 0.0)
    , heads (chunkSize, 0.0)
    , stageOne (chunkSize, 0.0)
    , stageTwo (chunkSize, 0.0)
    , stage64 (64)
    , stage512 (512)
    , stage128 (128)
    , stage1024 (1024)
{
}

void ChannelConvolver::prepare (std::span<const double> ir, bool shortMode) noexcept
{
    // A response longer than maxTaps is cut to its first maxTaps taps. A shorter one is padded
    // with zeros, so no tail of the previous response remains.
    const auto used = std::min (ir.size(), pendingIR.size());
    std::copy (ir.begin(), ir.begin() + static_cast<std::ptrdiff_t> (used), pendingIR.begin());
    std::fill (pendingIR.begin() + static_cast<std::ptrdiff_t> (used), pendingIR.end(), 0.0);
    // Only the stage pair for the given mode is loaded, and the other pair keeps what it held.
    ConvolutionStage* const stages[2] = { shortMode ? &stage64 : &stage128, shortMode ? &stage512 : &stage1024 };
    for (auto* stage : stages)
    {
        stage->clearPending();
        stage->loadPartitions (pendingIR);
    }
}

void ChannelConvolver::commit (bool shortMode) noexcept
{
    // The head taps change only here, so the direct sum and this mode's stages switch to the new
    // response on the same call.
    std::copy (pendingIR.begin(), pendingIR.end(), activeIR.begin());
    if (shortMode)
    {
        stage64.commit();
        stage512.commit();
    }
    else
    {
        stage128.commit();
        stage1024.commit();
    }
}

void ChannelConvolver::clear() noexcept
{
    for (auto* buffer : { &history, &pendingIR, &activeIR })
        std::fill (buffer->begin(), buffer->end(), 0.0);
    // Input is written from historyEnd on, which leaves maxHead earlier slots behind it. The head
    // loop reads back as far as in − (headLength − 1).
    historyEnd = maxHead;
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->clear();
}

void ChannelConvolver::clearSignal() noexcept
{
    std::fill (history.begin(), history.end(), 0.0);
    historyEnd = maxHead;
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->clearSignal();
}

template <int headLength>
void ChannelConvolver::processChunk (float* samples, int count) noexcept
{
    makeRoom (count);
    double* in = history.data() + historyEnd;
    for (int t = 0; t < count; ++t)
        in[t] = static_cast<double> (samples[t]);

    // Each head output is the same sum as in processSample, taps in order from m = 0; the sums of
    // the whole chunk advance together, four taps per pass over them.
    const double* taps = activeIR.data();
    double* sum = heads.data();
    for (int t = 0; t < count; ++t)
        sum[t] = 0.0;
    // The step of four requires headLength to be a multiple of 4, which both 64 and 128 are.
    for (int m = 0; m < headLength; m += 4)
    {
        const double a0 = taps[m], a1 = taps[m + 1], a2 = taps[m + 2], a3 = taps[m + 3];
        const double* x0 = in - m;
        const double* x1 = x0 - 1;
        const double* x2 = x0 - 2;
        const double* x3 = x0 - 3;
        for (int t = 0; t < count; ++t)
            sum[t] = (((sum[t] + a0 * x0[t]) + a1 * x1[t]) + a2 * x2[t]) + a3 * x3[t];
    }

    double* s1 = stageOne.data();
    double* s2 = stageTwo.data();
    if constexpr (headLength == 64)
    {
        stage64.process (in, s1, count);
        stage512.process (in, s2, count);
    }
    else
    {
        stage128.process (in, s1, count);
        stage1024.process (in, s2, count);
    }
    for (int n = 0; n < count; ++n)
        samples[n] = static_cast<float> (outputGain * (sum[n] + s1[n] + s2[n]));
    historyEnd += count;
}

SARVANE_WIDE_VECTORS void ChannelConvolver::process (float* samples, int numSamples, bool shortMode) noexcept
{
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        // Every chunk except the last has chunkSize samples, so count never exceeds the
        // chunkSize-long heads, stageOne and stageTwo buffers.
        const int count = std::min (chunkSize, numSamples - start);
        if (shortMode)
            processChunk<64> (samples + start, count);
        else
            processChunk<128> (samples + start, count);
    }
}

} // namespace sarvane
