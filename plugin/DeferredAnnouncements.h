#pragma once

#include <atomic>
#include <cstdint>

namespace sarvane
{

/** The parameter values a program change made on a host thread still owes the host.

    The VST3 wrapper reports values changed off its message thread only after the next audio
    block, with the value it was handed. A host that changed one of those parameters in that same
    block (a program picked and a knob turned at once) would then hear the program's value back
    after its own and take it as the plug-in's latest word. So such a program change records which
    values it changed instead of announcing them; a value the host sets afterwards is struck off;
    and the message thread announces the rest, with their values at that moment, once an audio
    block has run since the change (the host's changes of that block are in by then), or at once
    when the plug-in is not processing, or after `maxTicksWithoutBlock` timer ticks in which the
    host ran no block.

    Threading: defer(), strike() and clear() on any thread, blockStarted() on the audio thread
    (wait-free), take() on the message thread. */
class DeferredAnnouncements
{
public:
    static constexpr int maxTicksWithoutBlock = 20;

    /** Records the parameters in `mask` (bit k for parameter k) as owed. */
    void defer (std::uint64_t mask) noexcept
    {
        blocksAtDeferral.store (blocks.load (std::memory_order_acquire), std::memory_order_relaxed);
        pending.fetch_or (mask, std::memory_order_release);
    }

    /** The host set parameter `index` itself: its value is not owed any more. */
    void strike (int index) noexcept
    {
        if (index >= 0 && index < 64)
            pending.fetch_and (~(std::uint64_t{ 1 } << index), std::memory_order_acq_rel);
    }

    /** Nothing is owed: the host was told every value another way. */
    void clear() noexcept { pending.store (0, std::memory_order_release); }

    /** At the start of every audio block, after the host's parameter changes for it are in. */
    void blockStarted() noexcept { blocks.fetch_add (1, std::memory_order_acq_rel); }

    /** On a timer tick: the parameters to announce now (and no longer owed), or 0 while the host
        may still set them in a block it has not run yet. */
    std::uint64_t take (bool processing) noexcept
    {
        if (pending.load (std::memory_order_acquire) == 0)
        {
            ticksWaited = 0;
            return 0;
        }
        const bool blockRan = blocks.load (std::memory_order_acquire) != blocksAtDeferral.load (std::memory_order_relaxed);
        if (!blockRan && processing && ++ticksWaited < maxTicksWithoutBlock)
            return 0;
        ticksWaited = 0;
        return pending.exchange (0, std::memory_order_acq_rel);
    }

private:
    std::atomic<std::uint64_t> pending{ 0 };
    std::atomic<std::uint32_t> blocks{ 0 };
    std::atomic<std::uint32_t> blocksAtDeferral{ 0 };
    int ticksWaited = 0; ///< message thread only
};
} // namespace sarvane
