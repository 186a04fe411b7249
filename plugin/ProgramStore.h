#pragma once

#include "ParameterTable.h"
#include "PresetSlot.h"

#include <presets/PresetDocument.h>

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

namespace sarvane
{

/** The most recent value of each of the 45 parameters: written by setParameter on any thread, read
    by the audio thread once per block. */
class LiveValues
{
public:
    LiveValues() noexcept
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i].store (param::table[i].defaultValue, std::memory_order_relaxed);
    }

    float operator[] (int index) const noexcept { return values[static_cast<size_t> (index)].load (std::memory_order_relaxed); }
    void set (int index, float value) noexcept { values[static_cast<size_t> (index)].store (value, std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, param::count> values;
};

/** Where the settings live: the 24 host programs (each a PresetSlot with channels A and B), which
    program is current, and the live value of every parameter.

    Invariant kept by store(): after store (i, v), entry i of the current slot's active channel and
    the live value i both equal v.

    Threading: store, storedValue and the live values from any thread (atomics); everything that
    touches names, paths or documents on the message thread. */
class ProgramStore
{
public:
    static constexpr int numPrograms = 24;

    float live (int index) const noexcept { return liveValues[index]; }
    const LiveValues& liveTable() const noexcept { return liveValues; }

    /** Stores a parameter value in the current slot's active channel and in the live values. */
    void store (int index, float value) noexcept;

    /** The host-visible value: the current slot's active channel. */
    float storedValue (int index) const noexcept;

    int currentProgram() const noexcept;

    /** Makes program `index` current; the caller then re-sends its active channel's values. False
        (and nothing changes) for an index outside 0 … 23. */
    bool selectProgram (int index) noexcept;

    /** The preset name of a program's active channel without folder and extension. */
    juce::String programName (int index) const;

    PresetSlot& currentSlot() noexcept { return slots[static_cast<size_t> (currentProgram())]; }
    const PresetSlot& currentSlot() const noexcept { return slots[static_cast<size_t> (currentProgram())]; }

    /** Preset names and impulse-response paths of the current slot; a channel index other than 1
        means channel A. Message thread. */
    juce::String currentPresetName() const;
    void setCurrentPresetName (const juce::String& name);
    juce::String presetNameOfChannel (int channel) const;
    juce::String currentIrPath() const;
    void setCurrentIrPath (const juce::String& path);
    juce::String irPathOfChannel (int channel) const;

    /** Copies the values and the path of channel `from` onto channel `to` of the current slot;
        preset names stay. Ignored unless from and to are 0 and 1 in some order. */
    void copyChannel (int from, int to);

    /** The current slot's active channel: 0 = A, 1 = B. */
    int activeChannel() const noexcept { return currentSlot().activeIndex(); }

    /** Makes `channel` the current slot's active channel; the caller then re-sends its values.
        False (and nothing changes) unless it is 0 or 1. */
    bool selectChannel (int channel) noexcept;

    //==============================================================================================
    // Documents (message thread).

    /** A copy of one channel of a program, with its preset name. */
    preset::ChannelSettings channelSettings (int program, int channel) const;
    preset::SlotSettings slotSettings (int program) const;

    /** The current slot's active channel as a preset document. */
    std::unique_ptr<juce::XmlElement> writePresetDocument() const;
    /** Both channels of the current slot. */
    std::unique_ptr<juce::XmlElement> writeProgramDocument() const;
    /** All 24 programs and the current one. */
    std::unique_ptr<juce::XmlElement> writeStateDocument() const;

    /** Stores what a document says about one channel of a program: the values it holds, its path
        and its name, without touching the live values. */
    void storeChannel (int program, int channel, const preset::ChannelReading& reading);

    /** Stores both channels of a program and, when the reading has one, its active channel. */
    void storeProgram (int program, const preset::SlotReading& reading);

    /** Stores every program of a state, then makes the recorded program current with the recorded
        channel active; the caller then re-sends the current program's values. */
    void storeState (const preset::StateReading& state);

private:
    std::array<PresetSlot, numPrograms> slots;
    std::atomic<int> currentSlotIndex{ 0 };
    LiveValues liveValues;
};

} // namespace sarvane
