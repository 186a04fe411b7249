/*
 * Hands prepared impulse responses from a builder thread to the audio thread through one atomic
 * state word, and runs both channel convolvers in the current rate mode. build wins idle or ready
 * by compare-exchange, fills both channels' pending buffers and the channel count, then publishes
 * them with a release store of ready. Every process call first runs takeBuild, which commits only
 * after moving ready to taking.
 */
#include "cabinet/StereoConvolver.h"

namespace sarvane
{

void StereoConvolver::reset() noexcept
{
    state.store (idle, std::memory_order_relaxed);
    pendingChannels = 1;
    activeChannels = 1;
    leftChannel.clear();
    rightChannel.clear();
}

bool StereoConvolver::build (std::span<const double> leftIR, std::span<const double> rightIR, int irChannels) noexcept
{
    int expected = state.load (std::memory_order_relaxed);
    do
    {
        // Any other state is claimed, so a ready build that the audio thread has not yet taken is
        // overwritten.
        if (expected == taking || expected == building)
            return false;
    } while (!state.compare_exchange_weak (expected, building, std::memory_order_acquire, std::memory_order_relaxed));

    leftChannel.prepare (leftIR, shortMode);
    rightChannel.prepare (rightIR, shortMode);
    pendingChannels = irChannels;
    state.store (ready, std::memory_order_release);
    return true;
}

void StereoConvolver::takeBuild() noexcept
{
    int expected = ready;
    if (state.load (std::memory_order_relaxed) == ready && state.compare_exchange_strong (expected, taking, std::memory_order_acquire, std::memory_order_relaxed))
    {
        leftChannel.commit (shortMode);
        rightChannel.commit (shortMode);
        activeChannels = pendingChannels;
        state.store (idle, std::memory_order_release);
    }
}

void StereoConvolver::clearSignal() noexcept
{
    leftChannel.clearSignal();
    rightChannel.clearSignal();
}

void StereoConvolver::processStereo (float* left, float* right, int numSamples) noexcept
{
    takeBuild();
    leftChannel.process (left, numSamples, shortMode);
    rightChannel.process (right, numSamples, shortMode);
}

void StereoConvolver::processMono (float* samples, int numSamples) noexcept
{
    takeBuild();
    leftChannel.process (samples, numSamples, shortMode);
}

} // namespace sarvane
