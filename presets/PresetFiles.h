#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Where preset files live and how they are read and written. Message thread. */
namespace sarvane::preset
{

/** Preset files larger than this are not read as documents (ours are a few kilobytes). */
inline constexpr std::size_t maxPresetFileBytes = 1 << 20;

/** The user preset folder: "Ostrel/Presets/TubenwerkSarvane" below the user's documents folder,
    joined with the platform's separator. */
juce::File userPresetFolder();

/** The file a preset name stands for: an absolute path as it is, any other name (for example
    "Drive/Lead.osp") inside the user preset folder. */
juce::File presetFileForName (const juce::String& name);

/** The first `maxBytes` bytes of a file (all of it when it is shorter). False when the file cannot
    be opened or read. */
bool readFileStart (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& bytes);

/** Writes `document` as XML text with a UTF-8 declaration and no document type. The user's existing
    file is never lost: the text goes to a new file beside it, which replaces the old one only
    once it is completely written and flushed. The folder is created when missing. False, with the
    old file as it was and no new file left behind, when anything fails. */
bool writeDocumentFile (const juce::XmlElement& document, const juce::File& file);

} // namespace sarvane::preset
