/*
 * Carries out the impulse-response controls' actions against the processor's programs and the IR
 * menu. accept checks a path's length and its WAV header; when it refuses, it shows an alert and
 * puts the menu back on the response in use, and otherwise it stores the path as the current one.
 * Each change the window makes itself marks the name as shown and then raises refreshAll and
 * refreshIrName, so the next refreshName leaves the menu alone once instead of rewriting it.
 * openBrowser sets up the same one-time skip through the browser's onNextLoad callback.
 */
#include "ImpulseResponseActions.h"

#include <plugin/PluginProcessor.h>
#include <presets/PresetDocument.h>

#include <utility>

namespace sarvane::window
{
ImpulseResponseActions::ImpulseResponseActions (TubenwerkSarvaneAudioProcessor& p, OstrelIrMenu& m, OstrelSarvaneIrBrowser& b, OstrelAlertComponent& a)
    : processor (p)
    , menu (m)
    , browser (b)
    , alert (a)
{
}

bool ImpulseResponseActions::accept (const juce::String& path)
{
    const bool fits = preset::irPathFits (path);
    if (!fits || !browser.checkWavFile (path))
    {
        // The message follows which check failed: a path that is too long gets tooLongMessage, and
        // a path that fits but fails the WAV check gets unrecognisedMessage.
        alert.setMessage (fits ? unrecognisedMessage : tooLongMessage);
        alert.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
        // The menu may already show the refused file (a choice or a step): it goes back to the
        // response in use.
        menu.showIrPath (processor.programs().currentIrPath());
        return false;
    }
    processor.programs().setCurrentIrPath (path);
    // This is marked before the flags are raised, so the refresh they bring finds the mark and
    // keeps the menu on the accepted file.
    nameShown();
    processor.uiRefreshFlags.raise (UiRefreshFlags::refreshAll | UiRefreshFlags::refreshIrName);
    return true;
}

void ImpulseResponseActions::step (bool forward)
{
    // The menu has to move its own selection before accept reads selectedPath, so the order of
    // these calls matters.
    if (menu.selectedPath().isEmpty())
        return;
    if (forward)
        menu.selectNext();
    else
        menu.selectPrevious();
    accept (menu.selectedPath());
}

void ImpulseResponseActions::unload()
{
    if (processor.programs().currentIrPath().isEmpty())
        return;
    processor.programs().setCurrentIrPath ({});
    menu.showIrPath ({});
    nameShown();
    processor.uiRefreshFlags.raise (UiRefreshFlags::refreshAll | UiRefreshFlags::refreshIrName);
}

void ImpulseResponseActions::openBrowser()
{
    browser.onNextLoad = [this]
    { nameShown(); };
    browser.showPanel();
}

void ImpulseResponseActions::refreshName()
{
    // std::exchange reads and clears the mark in one step, so only the first refresh after a
    // change is skipped.
    if (!std::exchange (nameAlreadyShown, false))
        menu.showIrPath (processor.programs().currentIrPath());
}

void ImpulseResponseActions::showChannel (int channel) { menu.showIrPath (processor.programs().irPathOfChannel (channel)); }

void ImpulseResponseActions::nameShown() { nameAlreadyShown = true; }
} // namespace sarvane::window
