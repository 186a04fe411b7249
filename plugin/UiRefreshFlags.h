#pragma once

#include "ParameterTable.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sarvane
{

/** One-shot flags that tell the editor what to re-read; raised by the processor and the editor on
    any thread, taken by the editor's timer.

    The flags are the bits of one word: raising ORs bits in, taking exchanges the word for 0. So a
    take sees every flag raised before it and clears exactly those, in one step: a flag raised at
    the same time is either among them or stays raised for the next take, never lost between two
    flags read one after the other. The raise is a release and the take an acquire, so what a
    thread wrote before raising a flag is visible to the editor once it has taken it. */
class UiRefreshFlags
{
public:
    enum Flag : std::uint32_t
    {
        refreshAll = 1u << 0,        ///< every control is re-read
        refreshPresetName = 1u << 1, ///< the preset name is shown again (else it is marked modified)
        refreshChannel = 1u << 2,    ///< the A/B button and the copy direction
        refreshCab1 = 1u << 3,       ///< the left microphone's visibility
        refreshCab2 = 1u << 4,       ///< the right microphone's visibility
        refreshMonoStereo = 1u << 5, ///< the mix scale or the volume/pan strips
        refreshMic1 = 1u << 6,       ///< the left microphone's picture and place
        refreshMic2 = 1u << 7,       ///< the right microphone's picture and place
        refreshIrName = 1u << 8,     ///< the impulse-response name
    };

    /** Raises the flags in `flags`, a combination of Flag values. Any thread. */
    void raise (std::uint32_t flags) noexcept { bits.fetch_or (flags, std::memory_order_release); }

    /** Takes and clears every raised flag at once; 0 when none is raised. */
    std::uint32_t take() noexcept { return bits.exchange (0, std::memory_order_acquire); }

    /** Whether any flag of `flags` is raised, leaving it raised. */
    bool isRaised (std::uint32_t flags) const noexcept { return (bits.load (std::memory_order_acquire) & flags) != 0; }

    /** The flags beyond refreshAll that a parameter's row asks for. */
    static constexpr std::uint32_t flagsFor (param::Redraw redraw) noexcept
    {
        switch (redraw)
        {
            case param::Redraw::controls:
                break;
            case param::Redraw::monoStereo:
                return refreshMonoStereo;
            case param::Redraw::cabinet1:
                return refreshCab1;
            case param::Redraw::cabinet2:
                return refreshCab2;
            case param::Redraw::microphone1:
                return refreshMic1;
            case param::Redraw::microphone2:
                return refreshMic2;
        }
        return 0;
    }

    /** What a new value of parameter `index` asks the editor to redraw: every control, and what
        else its row names (the cabinet and microphone pictures for the parameters that change
        one of them). */
    void raiseForParameter (int index) noexcept
    {
        const auto extra = param::isValidIndex (index) ? flagsFor (param::table[static_cast<std::size_t> (index)].redraw) : 0u;
        raise (refreshAll | extra);
    }

    /** What a program change asks the editor to re-read. */
    void raiseForProgramChange() noexcept { raise (refreshIrName | refreshAll | refreshChannel | refreshPresetName); }

private:
    std::atomic<std::uint32_t> bits{ 0 };
    static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
};

} // namespace sarvane
