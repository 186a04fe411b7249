#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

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

/** Opens a file that the user named or that lies in the user's folders for reading, only when it
    is a regular file (or a link to one). A folder, pipe, device or socket is refused without
    waiting: the file is opened without blocking and checked again on the opened descriptor, so a
    pipe put in its place after the first check cannot block the caller either (Windows: checked
    before opening). Null when refused or not opened; `problem`, when given, then says why. */
std::unique_ptr<juce::InputStream> openRegularFile (const juce::File& file, juce::String* problem = nullptr);

/** The first `maxBytes` bytes of a regular file (all of it when it is shorter), opened by
    openRegularFile. False when the file is refused or cannot be read; `problem`, when given, then
    says why. */
bool readFileStart (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& bytes, juce::String* problem = nullptr);

/** Writes `document` as XML text with a UTF-8 declaration and no document type. The user's existing
    file is never lost: the text goes to a new file beside it, which replaces the old one only
    once it is completely written and flushed. The folder is created when missing. False, with the
    old file as it was and no new file left behind, when anything fails.

    Saved through a symbolic link, the link's target is written and the link stays. On POSIX
    systems the new file takes the old one's permissions, it replaces the old one in a single
    rename, and the folder is synced after it. */
bool writeDocumentFile (const juce::XmlElement& document, const juce::File& file);

} // namespace sarvane::preset
