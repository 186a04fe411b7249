#pragma once

#include "cabinet/ChannelConvolver.h"

#include <atomic>
#include <span>

namespace sarvane
{

/** A left and a right ChannelConvolver with the mode of the sample rate and a lock-free hand-off
    of new IRs from a builder thread to the audio thread.

    Threads:
    - Builder (the message thread's timer, one at a time): build.
    - Audio thread: processStereo, processMono. They never wait and never allocate.
    - Preparation, while the audio thread is not processing and no build runs: setSampleRate,
      reset.

    Hand-off: a build moves through the states idle → building → ready → taking → idle. The builder
    claims the pending buffers of both channels by moving idle (or an untaken ready) to building,
    writes them and publishes them with a release store of ready. At the start of each process call
    the audio thread claims a ready build by moving it to taking (acquire), commits both channels
    and releases the buffers with a store of idle. While a build is being taken the builder does not
    touch the buffers: build returns false and the caller tries again at its next tick. A build that
    is still unclaimed is simply replaced by the next one. So the audio thread always commits both
    channels of one complete build, and nothing it copies is written meanwhile. */
class StereoConvolver
{
public:
    StereoConvolver() = default;

    /** Chooses short mode below 68000 Hz. Processing follows the new mode at once; as after any
        change of rate, the caller then resets and builds. */
    void setSampleRate (double rateHz) noexcept { shortMode = rateHz < 68000.0; }

    bool isShortMode() const noexcept { return shortMode; }

    /** Taps applied in the current mode (4096 or 8192). */
    int tapsInUse() const noexcept { return ChannelConvolver::tapsForMode (shortMode); }

    /** Clears both channels and drops any build not yet taken: silence until the next build is
        taken. */
    void reset() noexcept;

    /** Builder thread: prepares both channels from the IRs (up to 8192 taps each, zero-padded) and
        publishes them to the audio thread. `irChannels` travels with the build: 1 when the right IR
        is a copy of the left, 2 when they differ. Returns false, changing nothing, when the audio
        thread is taking the previous build at this moment. */
    [[nodiscard]] bool build (std::span<const double> leftIR, std::span<const double> rightIR, int irChannels = 2) noexcept;

    /** True while a published build waits for the audio thread. */
    bool buildPending() const noexcept { return state.load (std::memory_order_acquire) == ready; }

    /** Audio thread: puts a published build to use, if there is one. The process calls do this
        themselves; a caller that needs channelsInUse() before processing calls it first. */
    void takeBuild() noexcept;

    /** Audio thread: the `irChannels` of the build in use (1 after reset). */
    int channelsInUse() const noexcept { return activeChannels; }

    /** Audio thread: forgets the signal heard so far and keeps the IRs in use. */
    void clearSignal() noexcept;

    /** Audio thread: takes a published build, then convolves the buffers in place. */
    void processStereo (float* left, float* right, int numSamples) noexcept;

    /** Audio thread: as processStereo, for one channel through the left convolver. */
    void processMono (float* samples, int numSamples) noexcept;

private:
    enum State : int
    {
        idle,
        building,
        ready,
        taking
    };

    ChannelConvolver leftChannel, rightChannel;
    bool shortMode = true;
    int pendingChannels = 1; ///< written by the builder while it holds the build
    int activeChannels = 1;  ///< audio thread
    std::atomic<int> state{ idle };
    static_assert (std::atomic<int>::is_always_lock_free);
};

} // namespace sarvane
