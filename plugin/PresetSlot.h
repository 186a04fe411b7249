#pragma once

#include "ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace sarvane
{

/** The 45 parameter values of one sound with its user impulse-response path.

    `values` are written by setParameter on any thread and read by the host and the preset code,
    so each entry is atomic. `irPath` belongs to the message thread. */
struct PresetChannel
{
    PresetChannel() { resetToDefaults(); }

    PresetChannel (const PresetChannel&) = delete;
    PresetChannel& operator= (const PresetChannel&) = delete;

    void resetToDefaults()
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i].store (param::table[i].defaultValue, std::memory_order_relaxed);
        irPath.clear();
    }

    /** Copies the values and the path of `other` (message thread). */
    void copyFrom (const PresetChannel& other)
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i].store (other.values[i].load (std::memory_order_relaxed), std::memory_order_relaxed);
        irPath = other.irPath;
    }

    std::array<std::atomic<float>, param::count> values;
    juce::String irPath; ///< absolute path of the user impulse response, empty when none
};

/** One host program: two complete sounds (channels A and B) and which of them is live. */
struct PresetSlot
{
    static constexpr const char* defaultPresetName = "Clean Reverb.osp";

    PresetSlot() { resetToDefaults(); }

    void resetToDefaults()
    {
        activeChannel.store (0, std::memory_order_relaxed);
        for (auto& name : presetName)
            name = defaultPresetName;
        for (auto& c : channel)
            c.resetToDefaults();
    }

    /** The channel whose values are the live setting when this slot is the current program. */
    PresetChannel& active() noexcept { return channel[static_cast<size_t> (activeIndex())]; }
    const PresetChannel& active() const noexcept { return channel[static_cast<size_t> (activeIndex())]; }

    /** `activeChannel` clamped to 0 … 1, so a stray value can never index past the pair. */
    int activeIndex() const noexcept { return activeChannel.load (std::memory_order_relaxed) == 1 ? 1 : 0; }

    std::atomic<int> activeChannel{ 0 };    ///< 0 = channel A, 1 = channel B
    std::array<juce::String, 2> presetName; ///< file name relative to the user preset folder, per channel
    std::array<PresetChannel, 2> channel;
};

} // namespace sarvane
