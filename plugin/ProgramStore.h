#pragma once

#include "ParameterTable.h"
#include "PresetSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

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

    /** The host state: the current program's number and its active channel's values by identifier. */
    std::unique_ptr<juce::XmlElement> createStateDocument() const;

    /** Reads a document made by createStateDocument into its program's active channel (values that
        are missing or not finite stay as they are) and returns that program, which the caller then
        makes current. Nothing for a document of another kind or with a program outside 0 … 23. */
    std::optional<int> readStateDocument (const juce::XmlElement& document);

private:
    std::array<PresetSlot, numPrograms> slots;
    std::atomic<int> currentSlotIndex{ 0 };
    LiveValues liveValues;
};

} // namespace sarvane
