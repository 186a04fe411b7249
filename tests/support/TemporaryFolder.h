#pragma once

#include <juce_core/juce_core.h>

namespace sarvane::testing
{

/** A folder of its own below the system's temporary folder, removed with everything in it when
    the test ends (links inside are removed, not followed). Its name carries a new UUID: tests that
    run side by side (ctest -j) each get their own, where a check for a free name and the folder's
    creation would race. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const juce::String& prefix = "sarvane-test")
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-" + juce::Uuid().toDashedString()))
    {
        folder.createDirectory();
    }
    ~TemporaryFolder() { folder.deleteRecursively (false); }
    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    /** Writes `text` to a file at `relativePath`, making the folders on the way. */
    juce::File file (const juce::String& relativePath, const juce::String& text = "x") const
    {
        auto f = folder.getChildFile (relativePath);
        f.getParentDirectory().createDirectory();
        f.replaceWithText (text);
        return f;
    }

    /** Every path below the folder, relative to it, sorted. */
    juce::StringArray contents() const
    {
        juce::StringArray paths;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
            paths.add (entry.getFile().getRelativePathFrom (folder));
        paths.sort (false);
        return paths;
    }

    juce::File folder;
};

} // namespace sarvane::testing
