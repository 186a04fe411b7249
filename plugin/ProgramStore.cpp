#include "ProgramStore.h"

#include <cmath>

namespace sarvane
{
namespace
{
constexpr const char* stateTag = "sarvaneState";

/** Base name of a preset path: the text after the last separator, without its extension. */
juce::String baseNameOf (const juce::String& presetName)
{
    auto name = presetName.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

size_t channelSlot (int channel) noexcept { return channel == 1 ? 1u : 0u; }

juce::String identifierOf (int index)
{
    const auto id = param::table[static_cast<size_t> (index)].identifier;
    return juce::String (id.data(), id.size());
}
} // namespace

void ProgramStore::store (int index, float value) noexcept
{
    currentSlot().active().values[static_cast<size_t> (index)].store (value, std::memory_order_relaxed);
    liveValues.set (index, value);
}

float ProgramStore::storedValue (int index) const noexcept
{
    return currentSlot().active().values[static_cast<size_t> (index)].load (std::memory_order_relaxed);
}

int ProgramStore::currentProgram() const noexcept
{
    return juce::jlimit (0, numPrograms - 1, currentSlotIndex.load (std::memory_order_relaxed));
}

bool ProgramStore::selectProgram (int index) noexcept
{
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
    if ((from != 0 && from != 1) || (to != 0 && to != 1) || from == to)
        return;
    auto& s = currentSlot();
    s.channel[static_cast<size_t> (to)].copyFrom (s.channel[static_cast<size_t> (from)]);
}

std::unique_ptr<juce::XmlElement> ProgramStore::createStateDocument() const
{
    auto state = std::make_unique<juce::XmlElement> (stateTag);
    state->setAttribute ("program", currentProgram());
    for (int i = 0; i < param::count; ++i)
        state->setAttribute (identifierOf (i), static_cast<double> (storedValue (i)));
    return state;
}

std::optional<int> ProgramStore::readStateDocument (const juce::XmlElement& document)
{
    if (!document.hasTagName (stateTag))
        return std::nullopt;

    const int program = document.getIntAttribute ("program", -1);
    if (program < 0 || program >= numPrograms)
        return std::nullopt;

    auto& values = slots[static_cast<size_t> (program)].active().values;
    for (int i = 0; i < param::count; ++i)
    {
        const auto name = identifierOf (i);
        if (!document.hasAttribute (name))
            continue;
        const auto v = static_cast<float> (document.getDoubleAttribute (name));
        if (std::isfinite (v))
            values[static_cast<size_t> (i)].store (v, std::memory_order_relaxed);
    }
    return program;
}

} // namespace sarvane
