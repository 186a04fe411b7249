#include "PresetFiles.h"

namespace sarvane::preset
{

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrel")
        .getChildFile ("Presets")
        .getChildFile ("TubenwerkSarvane");
}

juce::File presetFileForName (const juce::String& name)
{
    if (juce::File::isAbsolutePath (name))
        return juce::File (name);
    return userPresetFolder().getChildFile (name);
}

bool readFileStart (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    if (file.isDirectory())
        return false;
    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return false;

    const auto wanted = static_cast<std::size_t> (juce::jmin (static_cast<juce::int64> (maxBytes), juce::jmax (stream.getTotalLength(), static_cast<juce::int64> (0))));
    bytes.setSize (wanted);
    std::size_t got = 0;
    while (got < wanted)
    {
        const int chunk = static_cast<int> (juce::jmin (wanted - got, static_cast<std::size_t> (1 << 20)));
        const int n = stream.read (static_cast<char*> (bytes.getData()) + got, chunk);
        if (n <= 0)
            break;
        got += static_cast<std::size_t> (n);
    }
    bytes.setSize (got);
    return !stream.getStatus().failed();
}

bool writeDocumentFile (const juce::XmlElement& document, const juce::File& file)
{
    if (file.isDirectory())
        return false;
    const auto folder = file.getParentDirectory();
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return false;

    const auto text = document.toString(); // declares UTF-8, no document type
    const auto size = text.getNumBytesAsUTF8();

    // Not "*.osp": a left-over from a crash never shows up in the preset menus.
    const juce::TemporaryFile temporary (file, folder.getNonexistentChildFile (file.getFileName() + ".part", {}, false));
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk())
            return false;
        const bool written = out.write (text.toRawUTF8(), size);
        out.flush(); // reaches the disk (fsync) before the rename below
        if (!written || out.getStatus().failed() || out.getPosition() != static_cast<juce::int64> (size))
            return false;
    }
    if (temporary.getFile().getSize() != static_cast<juce::int64> (size))
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace sarvane::preset
