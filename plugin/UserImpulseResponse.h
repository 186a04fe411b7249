#pragma once

#include "AudioChunk.h"

#include <cabinet/IRLoader2.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace sarvane
{

/** The user's impulse response in the chain: the IRLoader2 block, the reload of its file whenever
    the current program's path or "autoResample" changes, and whether the block is in the chain.

    The block is in the chain only while its last load succeeded. An empty path, a path of
    irPathCapacity (260) bytes or more of UTF-8, or a file the loader cannot use keeps it out, so the signal passes as
    if no response were set (the editor shows the name greyed) rather than going silent. A failed
    load publishes nothing: the convolver only ever holds responses that loaded, so the audio
    thread never convolves with the silence of a failed one. A path that was refused is refused
    once: the block stays out until the path or "autoResample" changes.

    Threads: prepare and refresh on the message thread (refresh from the processor's timer; a
    mutex keeps them apart for hosts that prepare from another thread); process on the audio
    thread; status from any thread. */
class UserImpulseResponse
{
public:
    enum class Status
    {
        none,        ///< no path set
        loaded,      ///< in the chain
        unreadable,  ///< the file is missing or not a WAV the loader reads
        pathTooLong, ///< irPathCapacity bytes or more of UTF-8
    };

    /** Playback is being prepared (the audio thread is stopped): sets the rate, clears the block and
        loads the response. */
    void prepare (float sampleRate, const juce::String& path, float autoResample);

    /** Reloads when the path or the "autoResample" value differs from the last one applied. True
        when it did. */
    bool refresh (const juce::String& path, float autoResample);

    Status status() const noexcept { return state.load (std::memory_order_relaxed); }

    /** Audio thread, after the cabinet: convolves the chunk while the block is in the chain. A
        mono chunk with a stereo output becomes stereo for a response whose channels differ. */
    void process (AudioChunk& chunk) noexcept;

    /** Audio thread: the next chunk starts from silence, as when the block joins the chain. */
    void clearSignal() noexcept { inChainLastChunk = false; }

private:
    void load (const juce::String& path, float autoResample);

    std::mutex builderLock;
    IRLoader2 loader;
    juce::String appliedPath;
    float appliedAutoResample = 0.0f;
    std::atomic<bool> active{ false };
    std::atomic<Status> state{ Status::none };
    bool inChainLastChunk = false; ///< audio thread
};

} // namespace sarvane
