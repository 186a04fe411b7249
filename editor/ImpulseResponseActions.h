#pragma once

#include "OstrelAlertComponent.h"
#include "OstrelFileBrowser.h"
#include "OstrelIrMenu.h"

class TubenwerkSarvaneAudioProcessor;

namespace sarvane::window
{
/** What the window's impulse-response controls do: accept a file chosen in the menu or by the
    arrows (refusing, with a message, what the loader cannot use), unload it, open the browser, and
    show the current channel's response again when the processor says it changed. Message
    thread. */
class ImpulseResponseActions
{
public:
    static constexpr const char* tooLongMessage = "The Impulse Response file path is too long, it cannot be loaded.";
    static constexpr const char* unrecognisedMessage = "Unrecognised *.wav format. Please use another file.";

    ImpulseResponseActions (TubenwerkSarvaneAudioProcessor& processor, OstrelIrMenu& menu, OstrelSarvaneIrBrowser& browser, OstrelAlertComponent& alert);

    /** Accepts a user impulse response chosen in the window: refuses, with a message, a path the
        loader cannot hold (irPathCapacity bytes of UTF-8 or more) and a file the WAV reader's
        header check rejects, and then shows the response in use again; otherwise makes it the
        current channel's impulse response. True when accepted. */
    bool accept (const juce::String& path);

    /** Accepts the menu's next or previous file; nothing without a current file. */
    void step (bool forward);

    /** Takes the current channel's impulse response out; nothing when there is none. */
    void unload();

    /** Opens the browser; a file it loads it shows itself. */
    void openBrowser();

    /** Shows the current channel's response, unless the window has just put its name up itself
        (an accepted or unloaded file, a file the browser loaded): the refresh it asked for then
        leaves the menu alone once. */
    void refreshName();

    /** Shows the response of the given channel, at a switch of channels. */
    void showChannel (int channel);

private:
    /** The window has shown the name the next refresh would show. */
    void nameShown();

    TubenwerkSarvaneAudioProcessor& processor;
    OstrelIrMenu& menu;
    OstrelSarvaneIrBrowser& browser;
    OstrelAlertComponent& alert;
    bool nameAlreadyShown = false;
};
} // namespace sarvane::window
