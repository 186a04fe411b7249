#include "OstrelIrMenu.h"

#include <presets/PresetDocument.h>

OstrelIrMenu::OstrelIrMenu()
{
    includeSubfolders = false;
    OstrelOptionMenuTree::setRootFolder ({});
    currentName.clear();
}

void OstrelIrMenu::showIrPath (const juce::String& path)
{
    if (path.isEmpty())
    {
        setRootFolder ({});
        currentName.clear();
        setColour (juce::Label::textColourId, juce::Colour (greyedColour));
        setText ("(Load Impulse Response...)", juce::dontSendNotification);
        return;
    }

    const auto platformPath = withPlatformSeparators (path);
    if (juce::File::isAbsolutePath (platformPath))
    {
        const juce::File file (platformPath);
        setRootFolder (file.getParentDirectory().getFullPathName());
        currentName = file.getFileName();
    }
    else
    {
        // Not a path of this system: nothing to list, the name is shown greyed.
        setRootFolder ({});
        currentName = platformPath.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    }
    // A path the loader cannot hold is never in use, even when its file is listed.
    const bool usable = rebuildMenu() && sarvane::preset::irPathFits (path);
    setColour (juce::Label::textColourId, juce::Colour (usable ? shownColour : greyedColour));
    setText (usable ? itemDisplayName (selectedIndex() - 1) : fileNameWithoutExtension (currentName), juce::dontSendNotification);
}
