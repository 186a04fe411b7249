#include "cabinet/ChannelConvolver.h"

#include <algorithm>

namespace sarvane
{

ChannelConvolver::ChannelConvolver()
    : pendingIR (maxTaps, 0.0)
    , activeIR (maxTaps, 0.0)
    , shortHistory (2 * 64, 0.0)
    , longHistory (2 * 128, 0.0)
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
    for (auto* buffer : { &shortHistory, &longHistory, &pendingIR, &activeIR })
        std::fill (buffer->begin(), buffer->end(), 0.0);
    historyPos = 0;
    for (auto* stage : { &stage64, &stage512, &stage128, &stage1024 })
        stage->clear();
}

template <int headLength>
void ChannelConvolver::processBlockWithHead (float* samples, int numSamples) noexcept
{
    for (int n = 0; n < numSamples; ++n)
        samples[n] = static_cast<float> (processSampleWithHead<headLength> (static_cast<double> (samples[n])));
}

void ChannelConvolver::process (float* samples, int numSamples, bool shortMode) noexcept
{
    if (shortMode)
        processBlockWithHead<64> (samples, numSamples);
    else
        processBlockWithHead<128> (samples, numSamples);
}

} // namespace sarvane
