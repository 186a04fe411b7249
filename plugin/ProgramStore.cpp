/*
 * Implements the store of 24 programs with two channels each. Parameter writes go through store()
 * to the current slot's active channel and to the live values. The document writers take plain
 * copies of slots through channelSettings and slotSettings. Readings from documents come back
 * through storeChannel, storeProgram and storeState, which touch only the slots, so the caller
 * re-sends the current channel afterwards to update the live values.
 */
#include "ProgramStore.h"

namespace sarvane
{
namespace
{
/** Base name of a preset path: the text after the last separator, without its extension. */
juce::String baseNameOf (const juce::String& presetName)
{
    // Strips both separator kinds, then the extension: "Factory\Clean Reverb.osp" gives "Clean
    // Reverb", and "My.Amp.osp" gives "My.Amp". A name without a dot is returned whole.
    auto name = presetName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

// Any channel number other than 1 folds to slot 0 (channel A), so a stray number reads A instead
// of indexing past the pair.
size_t channelSlot (int channel) noexcept { return channel == 1 ? 1u : 0u; }

} // namespace

void ProgramStore::store (int index, float value) noexcept
{
    // The slot is looked up at call time, so a value written just after a program change lands in
    // the newly current program.
    currentSlot().active().values[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    liveValues.set (index, value);
}

float ProgramStore::storedValue (int index) const noexcept
{
    return currentSlot().active().values[static_cast<size_t> (index)].load (std::memory_order_relaxed);
}

int ProgramStore::currentProgram() const noexcept
{
    // Clamping keeps the slot index valid whatever was stored, for example by storeState.
    return juce::jlimit (0, numPrograms - 1, currentSlotIndex.load (std::memory_order_relaxed));
}

bool ProgramStore::selectProgram (int index) noexcept
{
    // The unsigned cast also rejects negatives: -1 becomes a huge value, which is not below 24.
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPrograms))
        return false;
    currentSlotIndex.store (index, std::memory_order_relaxed);
    return true;
}

juce::String ProgramStore::programName (int index) const
{
    if (static_cast<unsigned> (index) >= static_cast<unsigned> (numPrograms))
        return {};
    const auto& s = slots[static_cast<size_t> (index)];
    // Takes the active channel's name, so with B active and "Lead/Crunch.osp" the result is
    // "Crunch".
    return baseNameOf (s.presetName[static_cast<size_t> (s.activeIndex())]);
}

juce::String ProgramStore::currentPresetName() const
{
    const auto& s = currentSlot();
    return s.presetName[static_cast<size_t> (s.activeIndex())];
}

void ProgramStore::setCurrentPresetName (const juce::String& name)
{
    auto& s = currentSlot();
    s.presetName[static_cast<size_t> (s.activeIndex())] = name;
}

juce::String ProgramStore::presetNameOfChannel (int channel) const { return currentSlot().presetName[channelSlot (channel)]; }

juce::String ProgramStore::currentIrPath() const { return currentSlot().active().irPath; }

void ProgramStore::setCurrentIrPath (const juce::String& path) { currentSlot().active().irPath = path; }

juce::String ProgramStore::irPathOfChannel (int channel) const { return currentSlot().channel[channelSlot (channel)].irPath; }

void ProgramStore::copyChannel (int from, int to)
{
    // Only the pairs (0, 1) and (1, 0) pass this check.
    if ((from != 0 && from != 1) || (to != 0 && to != 1) || from == to)
        return;
    auto& s = currentSlot();
    s.channel[static_cast<size_t> (to)].copyFrom (s.channel[static_cast<size_t> (from)]);
}

bool ProgramStore::selectChannel (int channel) noexcept
{
    if (channel != 0 && channel != 1)
        return false;
    // This changes only which channel counts as live. The values reach the live table only when
    // the caller re-sends them.
    currentSlot().activeChannel.store (channel, std::memory_order_relaxed);
    return true;
}

preset::ChannelSettings ProgramStore::channelSettings (int program, int channel) const
{
    const auto& s = slots[static_cast<size_t> (program)];
    const auto& c = s.channel[channelSlot (channel)];
    preset::ChannelSettings settings;
    // Copies each atomic into a plain float, giving a snapshot the document writer can read
    // without atomics.
    for (size_t i = 0; i < settings.values.size(); ++i)
        settings.values[i] = c.values[i].load (std::memory_order_relaxed);
    settings.irPath = c.irPath;
    settings.presetName = s.presetName[channelSlot (channel)];
    return settings;
}

preset::SlotSettings ProgramStore::slotSettings (int program) const
{
    preset::SlotSettings settings;
    settings.activeChannel = slots[static_cast<size_t> (program)].activeIndex();
    for (int c = 0; c < preset::numChannels; ++c)
        settings.channels[static_cast<size_t> (c)] = channelSettings (program, c);
    return settings;
}

std::unique_ptr<juce::XmlElement> ProgramStore::writePresetDocument() const
{
    return preset::writePresetDocument (channelSettings (currentProgram(), activeChannel()));
}

std::unique_ptr<juce::XmlElement> ProgramStore::writeProgramDocument() const
{
    return preset::writeProgramDocument (slotSettings (currentProgram()));
}

std::unique_ptr<juce::XmlElement> ProgramStore::writeStateDocument() const
{
    // All 24 slots are copied first, then written together with the clamped current program.
    std::array<preset::SlotSettings, numPrograms> all;
    for (int p = 0; p < numPrograms; ++p)
        all[static_cast<size_t> (p)] = slotSettings (p);
    return preset::writeStateDocument (all, currentProgram());
}

void ProgramStore::storeChannel (int program, int channel, const preset::ChannelReading& reading)
{
    auto& s = slots[static_cast<size_t> (program)];
    auto& c = s.channel[channelSlot (channel)];
    for (size_t i = 0; i < reading.values.size(); ++i)
        if (const auto& value = reading.values[i])
            c.values[i].store (*value, std::memory_order_relaxed);
    if (reading.irPath)
        c.irPath = *reading.irPath;
    if (reading.presetName)
        s.presetName[channelSlot (channel)] = *reading.presetName;
}

void ProgramStore::storeProgram (int program, const preset::SlotReading& reading)
{
    for (int c = 0; c < preset::numChannels; ++c)
        storeChannel (program, c, reading.channels[static_cast<size_t> (c)]);
    if (reading.activeChannel)
        slots[static_cast<size_t> (program)].activeChannel.store (*reading.activeChannel, std::memory_order_relaxed);
}

void ProgramStore::storeState (const preset::StateReading& state)
{
    for (int p = 0; p < numPrograms; ++p)
        storeProgram (p, state.slots[static_cast<size_t> (p)]);
    // Out-of-range slots clamp, for example 30 becomes 23. A recorded channel other than 0 or 1 is
    // ignored, leaving what storeProgram set.
    currentSlotIndex.store (juce::jlimit (0, numPrograms - 1, state.currentSlot), std::memory_order_relaxed);
    selectChannel (state.currentChannel);
}

} // namespace sarvane
