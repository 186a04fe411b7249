#pragma once

#include "OstrelOptionMenuTree.h"

/** The impulse-response selector: a menu of the WAV files beside the current impulse response
    (no subfolders). A file that is not in that listing, or whose path is too long for the loader
    (preset::irPathFits), is shown greyed, no file at all as "(Load Impulse Response...)". Message
    thread. */
class OstrelIrMenu final : public OstrelOptionMenuTree
{
public:
    static constexpr juce::uint32 shownColour = 0xFFFFFFFF;
    static constexpr juce::uint32 greyedColour = 0xFF555555;

    OstrelIrMenu();

    /** Lists the folder of `path` and shows its file; an empty path shows the placeholder. No
        notification. */
    void showIrPath (const juce::String& path);
};
