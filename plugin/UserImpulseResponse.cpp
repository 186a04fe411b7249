#include "UserImpulseResponse.h"

#include <algorithm>

namespace sarvane
{

void UserImpulseResponse::prepare (float sampleRate, const juce::String& path, float autoResample)
{
    const std::scoped_lock lock (builderLock);
    active.store (false, std::memory_order_relaxed);
    inChainLastChunk = false;
    loader.setSampleRate (sampleRate);
    loader.reset();
    load (path, autoResample);
}

bool UserImpulseResponse::refresh (const juce::String& path, float autoResample)
{
    const std::scoped_lock lock (builderLock);
    if (path == appliedPath && autoResample == appliedAutoResample)
        return false;
    load (path, autoResample);
    return true;
}

void UserImpulseResponse::load (const juce::String& path, float autoResample)
{
    appliedPath = path;
    appliedAutoResample = autoResample;

    const auto utf8 = path.toStdString();
    Status result = Status::none;
    if (!loader.setPath (utf8))
    {
        result = Status::pathTooLong;
        (void)loader.setPath ({});
    }
    loader.setAutoResample (autoResample > 0.0f);

    const auto loaded = loader.prepareResponse();
    if (result != Status::pathTooLong)
        result = loaded == IRLoader2::LoadResult::loaded ? Status::loaded : loaded == IRLoader2::LoadResult::noPath ? Status::none
                                                                                                                    : Status::unreadable;

    if (result == Status::loaded)
    {
        // Into the chain only once the new response is published, so that the audio thread takes
        // it with the first chunk it convolves.
        loader.publishResponse();
        active.store (true, std::memory_order_release);
    }
    else
    {
        // Out of the chain, and nothing published: the silent response of a failed load never
        // reaches the convolver. A chunk that read "in the chain" just before convolves with the
        // response in use, as the chunk before it did.
        active.store (false, std::memory_order_release);
    }
    state.store (result, std::memory_order_relaxed);
}

void UserImpulseResponse::process (AudioChunk& chunk) noexcept
{
    if (!active.load (std::memory_order_acquire))
    {
        inChainLastChunk = false;
        return;
    }

    loader.takeBuild();
    // What the block heard before it left the chain must not ring into the signal it joins.
    if (!inChainLastChunk)
        loader.clearSignal();
    inChainLastChunk = true;

    if (!chunk.isStereo() && chunk.hasStereoOutput() && loader.channelsInUse() >= 2)
    {
        std::copy (chunk.left, chunk.left + chunk.numSamples, chunk.right);
        chunk.width = ChainWidth::stereo;
    }
    if (chunk.isStereo())
        loader.processStereo (chunk.left, chunk.right, chunk.numSamples);
    else
        loader.processMono (chunk.left, chunk.numSamples);
}

} // namespace sarvane
