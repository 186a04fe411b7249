#include "cabinet/ChannelConvolver.h"

#include <algorithm>

namespace sarvane
{

ChannelConvolver::ChannelConvolver()
    : pendingIR (maxTaps, 0.0)
    , activeIR (maxTaps, 0.0)
    , history (maxHead + chunkSize, 0.0)
    , heads (chunkSize, 0.0)
    , stage64 (64)
    , stage512 (512)
    , stage128 (128)
    , stage1024 (1024)
{
}

void ChannelConvolver::prepare (std::span<const double> ir, bool shortMode) noexcept
{
    const auto used = std::min (ir.size(), pendingIR.size());
    std::copy (ir.begin(), ir.begin() + static_cast<std::ptrdiff_t> (used), pendingIR.begin());
    std::fill (pendingIR.begin() + static_cast<std::ptrdiff_t> (used), pendingIR.end(), 0.0);
    ConvolutionStage* const stages[2] = { shortMode ? &stage64 : &stage128, shortMode ? &stage512 : &stage1024 };
    for (auto* stage : stages)
    {
        stage->clearPending();
        stage->loadPartitions (pendingIR);
    }
}

void ChannelConvolver::commit (bool shortMode) noexcept
{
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
    historyEnd = maxHead;
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->clear();
}

template <int headLength>
void ChannelConvolver::processChunk (float* samples, int count) noexcept
{
    makeRoom (count);
    double* in = history.data() + historyEnd;
    for (int t = 0; t < count; ++t)
        in[t] = static_cast<double> (samples[t]);

    // Each head output is the same sum as in processSample, taps in order from m = 0; sixteen
    // outputs advance together, so their multiply-adds are independent of one another.
    const double* taps = activeIR.data();
    int t = 0;
    for (; t + 16 <= count; t += 16)
    {
        double sum[16] = {};
        for (int m = 0; m < headLength; ++m)
        {
            const double tap = taps[m];
            const double* source = in + t - m;
            for (int j = 0; j < 16; ++j)
                sum[j] += tap * source[j];
        }
        std::copy (sum, sum + 16, heads.begin() + t);
    }
    for (; t < count; ++t)
    {
        double sum = 0.0;
        for (int m = 0; m < headLength; ++m)
            sum += taps[m] * in[t - m];
        heads[static_cast<std::size_t> (t)] = sum;
    }

    for (int n = 0; n < count; ++n)
    {
        const double x = in[n];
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
        samples[n] = static_cast<float> (outputGain * (heads[static_cast<std::size_t> (n)] + s1 + s2));
    }
    historyEnd += count;
}

void ChannelConvolver::process (float* samples, int numSamples, bool shortMode) noexcept
{
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int count = std::min (chunkSize, numSamples - start);
        if (shortMode)
            processChunk<64> (samples + start, count);
        else
            processChunk<128> (samples + start, count);
    }
}

} // namespace sarvane
