/*
 * Adds to the option menu tree a marker for a preset that differs from its file, and the file side
 * of presets. Every name becomes a file through presetFile, which joins it to the root folder and
 * refuses any result that does not lie inside it; loadPreset, savePreset and checkModified all go
 * through it, so none of them reaches a file outside the root. The flag modified mirrors the
 * trailing "*": showNameNotFound and markModified set it, while setCurrentName and a valid popup
 * choice clear it.
 */
#include "OstrelSarvanePresetMenu.h"

#include <plugin/PluginProcessor.h>
#include <presets/PresetFiles.h>
#include <presets/SafeXml.h>

#include <filesystem>

namespace
{
/** True when `file` lies below `folder` once "." and ".." are taken out of both paths. */
bool liesInside (const juce::File& file, const juce::File& folder)
{
    // The check is purely lexical: nothing is read from disk and symbolic links are not followed.
    const auto inner = std::filesystem::path (file.getFullPathName().toStdString()).lexically_normal();
    const auto outer = std::filesystem::path (folder.getFullPathName().toStdString()).lexically_normal();
    const auto relative = inner.lexically_relative (outer);
    // Root /p with file /p/a/../b normalises to /p/b, giving "b", which is accepted; /p/../q gives
    // "../q" and the root itself gives ".", and both are refused. An empty result means the two
    // paths could not be related.
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}
} // namespace

void OstrelSarvanePresetMenu::setCurrentName (const juce::String& name)
{
    // Cleared before the base call, since the base may call showNameNotFound for a name the folder
    // does not hold, which sets it again.
    modified = false;
    OstrelOptionMenuTree::setCurrentName (name);
}

void OstrelSarvanePresetMenu::showNameNotFound (const juce::String& name)
{
    setText (fileNameWithoutExtension (name) + "*", juce::dontSendNotification);
    modified = true;
}

void OstrelSarvanePresetMenu::itemChosen (int id)
{
    // The base notifies listeners, and a listener may delete this menu; the safe pointer shows
    // whether it still exists before the flag is touched.
    juce::Component::SafePointer<OstrelSarvanePresetMenu> self (this);
    OstrelOptionMenuTree::itemChosen (id);
    if (self != nullptr && id >= 1 && id <= itemCount())
        modified = false;
}

void OstrelSarvanePresetMenu::markModified()
{
    // The guard stops a second star: "Clean" becomes "Clean*" once, never "Clean**".
    if (modified)
        return;
    setText (getText() + "*", juce::dontSendNotification);
    modified = true;
}

std::optional<juce::File> OstrelSarvanePresetMenu::presetFile (const juce::String& name) const
{
    const auto folder = rootFolder();
    if (!juce::File::isAbsolutePath (folder) || name.isEmpty())
        return std::nullopt;
    const juce::File rootFile (folder);
    const auto platformName = withPlatformSeparators (name);
    // A full path is taken as it is, but it must still pass the inside check below.
    auto file = juce::File::isAbsolutePath (platformName) ? juce::File (platformName) : rootFile.getChildFile (platformName);
    if (!liesInside (file, rootFile))
        return std::nullopt;
    return file;
}

void OstrelSarvanePresetMenu::checkModified (TubenwerkSarvaneAudioProcessor& processor)
{
    // The previous check's document is dropped first, so a file that is gone, oversized or
    // unreadable compares as no document.
    presetDocument.reset();
    const auto file = presetFile (selectedName());
    if (!file || !file->existsAsFile())
        return;

    juce::MemoryBlock bytes;
    // Asking for one byte more than the limit lets a larger file show up by its size, and then it
    // is left unparsed.
    if (sarvane::preset::readFileStart (*file, sarvane::preset::maxPresetFileBytes + 1, bytes) && bytes.getSize() <= sarvane::preset::maxPresetFileBytes)
        presetDocument = sarvane::parseUntrustedXml (bytes.getData(), bytes.getSize());

    if (processor.legacyPresetDiffers (*file) || processor.presetDocumentDiffers (presetDocument.get()))
        markModified();
}

int OstrelSarvanePresetMenu::loadPreset (TubenwerkSarvaneAudioProcessor& processor, const juce::String& name)
{
    const auto file = presetFile (name);
    if (!file || !file->existsAsFile())
        return 0;
    return processor.loadPresetFile (*file);
}

bool OstrelSarvanePresetMenu::savePreset (TubenwerkSarvaneAudioProcessor& processor, const juce::String& name)
{
    const auto file = presetFile (name);
    if (!file || !processor.savePresetFile (*file))
        return false;
    // The stored name is rebuilt from the resolved file, so a full path given as the name becomes
    // the relative form the menu lists. setCurrentName also re-reads the folder and clears the
    // mark.
    setCurrentName (file->getRelativePathFrom (juce::File (rootFolder())));
    return true;
}
