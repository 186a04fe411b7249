#include "OstrelIrMenu.h"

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
    const bool found = rebuildMenu();
    setColour (juce::Label::textColourId, juce::Colour (found ? shownColour : greyedColour));
    setText (found ? itemDisplayName (selectedIndex() - 1) : fileNameWithoutExtension (currentName), juce::dontSendNotification);
}
