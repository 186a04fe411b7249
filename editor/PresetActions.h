#pragma once

#include "OstrelAlertComponent.h"
#include "OstrelFileBrowser.h"
#include "OstrelSarvanePresetMenu.h"

#include <functional>

class TubenwerkSarvaneAudioProcessor;

namespace sarvane::window
{
/** The window's scale as the main menu shows it and what choosing another does. */
struct WindowSizeChoice
{
    float current = 1.0f;
    std::function<void (float scale)> choose;
};

/** What the window's preset controls do: load the preset chosen in the menu or by the arrows
    (telling of a preset made by a newer version), switch and copy the A/B channels, the main
    menu's saving, manual and web site, and keeping the menu's name and modified mark in step with
    the processor. Message thread. */
class PresetActions
{
public:
    /** The main menu's items. */
    enum MainMenuItem
    {
        savePresetItem = 1,
        savePresetAsItem = 2,
        userManualItem = 3,
        websiteItem = 4,
        /** The window sizes of the submenu, one item per scale of scaling::menuPercents. */
        firstWindowSizeItem = 10
    };

    using WindowSize = WindowSizeChoice;

    /** The maker's web site (main menu) and download page (named when a preset is newer). */
    static constexpr const char* websiteAddress = "https://ostrel.com";
    static constexpr const char* downloadsAddress = "https://ostrel.com/downloads";

    /** The preset-load status of a preset written by a newer version. */
    static constexpr int newerVersionStatus = 4;

    /** Ticks on which the name and its modified mark are read again after the processor says the
        preset's name changed: a load reaches the host, whose answers arrive over the next ticks. */
    static constexpr int nameRefreshTicks = 3;

    struct Dialogs
    {
        OstrelAlertComponent& alert;
        OstrelSarvanePresetBrowser& saveBrowser;
        OstrelSarvaneOverwriteComponent& overwriteQuestion;
    };

    /** `showChannel` shows the active channel on the A/B controls. */
    PresetActions (TubenwerkSarvaneAudioProcessor& processor, OstrelSarvanePresetMenu& menu, Dialogs dialogs, std::function<void (int channel)> showChannel);

    /** Loads the preset chosen in the menu and has the window read everything again. */
    void chosenInMenu();
    /** Loads the next or previous preset of the folder (wrapping). */
    void step (bool forward);
    /** Makes channel B (or A) active: the processor re-sends every value of that channel. */
    void switchChannel (bool channelB);
    /** Copies the active channel onto the other. */
    void copyChannel();

    /** The main menu: saving, the window's size (ticking the current one), manual and web site. */
    void showMainMenu (juce::Component& target, WindowSize windowSize = {});
    /** What a choice in the main menu does; 0 (dismissed) does nothing. */
    void handleMainMenuResult (int result);

    /** The user manual: "TubenwerkSarvane Manual.pdf" in "Ostrel/User Manuals" below the user's
        documents folder. */
    static juce::File userManualFile();

    /** At a refresh: a changed name is read again on the next nameRefreshTicks ticks; any other
        refresh marks the preset as modified. */
    void refresh (bool nameChanged);
    /** Each tick of the window's timer. */
    void tick();

private:
    /** Makes the menu's choice current and loads it, telling of a newer preset's version. */
    void loadChosen();
    void showNewerVersion (const juce::String& name);

    TubenwerkSarvaneAudioProcessor& processor;
    OstrelSarvanePresetMenu& menu;
    Dialogs dialogs;
    std::function<void (int)> showChannel;
    /** The window size of the main menu shown last. */
    WindowSize windowSize;
    int nameTicksLeft = nameRefreshTicks;
};
} // namespace sarvane::window
