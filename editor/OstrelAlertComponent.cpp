/*
 * Builds the alert box and its overwrite variants. The base shows and hides itself through the
 * dialog modality helpers. It lays out OK alone, or OK and CANCEL, on every show, and it reloads
 * the icon image only when the icon changes. The overwrite question saves through the preset menu
 * on OK. If the save fails, the same component turns into a one-button failure alert, tracked by
 * showingFailure, so the next OK only hides it. The save browser's variant also closes its
 * enclosing file browser after a successful save.
 */
#include "OstrelAlertComponent.h"

#include "DialogModality.h"
#include "OstrelFileBrowser.h"
#include "OstrelSarvanePresetMenu.h"

#include <plugin/PluginProcessor.h>

using sarvane::artwork::Id;

OstrelAlertComponent::OstrelAlertComponent (const juce::String& name)
    : juce::Component (name)
    , artwork (sarvane::ArtworkCache::acquire())
    , background (artwork, Id::dialogBackground)
    , iconImage (artwork, Id::warningIcon)
{
    // The alert takes the background artwork's size, and the fixed bounds in showAlert are placed
    // inside it.
    setSize (background.getWidth(), background.getHeight());
    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colour (0xFF000000));
    addAndMakeVisible (titleText_);
    okButton_.setName ("OK");
    okButton_.setImage (sarvane::ArtworkImage (artwork, Id::okButton));
    cancelButton_.setName ("CANCEL");
    cancelButton_.setImage (sarvane::ArtworkImage (artwork, Id::cancelButton));
    addAndMakeVisible (okButton_);
    addAndMakeVisible (cancelButton_);
    okButton_.addListener (this);
    cancelButton_.addListener (this);
}

OstrelAlertComponent::~OstrelAlertComponent()
{
    okButton_.removeListener (this);
    cancelButton_.removeListener (this);
}

void OstrelAlertComponent::setMessage (const juce::String& text) { titleText_.setText (text, juce::dontSendNotification); }

void OstrelAlertComponent::showAlert (Buttons buttons, Icon newIcon)
{
    sarvane::dialog::show (*this, returnToParent);
    // The image is reloaded only on a change of icon, so repeated alerts with the same icon keep
    // the loaded artwork.
    if (newIcon != icon)
    {
        icon = newIcon;
        iconImage = sarvane::ArtworkImage (artwork, icon == Icon::warning ? Id::warningIcon : Id::sadIcon);
        repaint();
    }
    titleText_.setBounds (6, 56, 472, 92);
    // Two 108-wide buttons sit at x 129 and 248. A lone OK sits at 189, which centres it in the
    // 486-wide panel: (486 − 108) ÷ 2 = 189.
    if (buttons == Buttons::okAndCancel)
    {
        okButton_.setBounds (129, 154, 108, 30);
        cancelButton_.setBounds (248, 154, 108, 30);
        cancelButton_.setVisible (true);
    }
    else
    {
        okButton_.setBounds (189, 154, 108, 30);
        cancelButton_.setVisible (false);
    }
}

void OstrelAlertComponent::hideAlert() { sarvane::dialog::hide (*this, returnToParent); }

void OstrelAlertComponent::okClicked() { hideAlert(); }

void OstrelAlertComponent::cancelClicked() { hideAlert(); }

void OstrelAlertComponent::setReturnToParent (bool shouldReturn) { returnToParent = shouldReturn; }

void OstrelAlertComponent::paint (juce::Graphics& g)
{
    background.draw (g, getLocalBounds(), { 0, 0, background.getWidth(), background.getHeight() });
    if (iconImage.isValid())
        iconImage.draw (g, { (getWidth() - iconImage.getWidth()) / 2, 12, iconImage.getWidth(), iconImage.getHeight() }, { 0, 0, iconImage.getWidth(), iconImage.getHeight() });
}

void OstrelAlertComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton_)
        okClicked();
    else if (button == &cancelButton_)
        cancelClicked();
}

OstrelSarvaneOverwriteComponent::OstrelSarvaneOverwriteComponent (const juce::String& name, TubenwerkSarvaneAudioProcessor* p, OstrelSarvanePresetMenu* menu)
    : OstrelAlertComponent (name)
    , processor (p)
    , presetMenu (menu)
{
}

void OstrelSarvaneOverwriteComponent::showAlert (Buttons buttons, Icon iconToShow)
{
    // Shown by its owner, it asks the question again.
    showingFailure = false;
    OstrelAlertComponent::showAlert (buttons, iconToShow);
}

void OstrelSarvaneOverwriteComponent::okClicked() { confirm(); }

bool OstrelSarvaneOverwriteComponent::confirm()
{
    // OK on the failure alert only dismisses it. It returns false so that a subclass does not
    // treat the click as a save.
    if (showingFailure)
    {
        showingFailure = false;
        hideAlert();
        return false;
    }
    bool saved = false;
    // Without a processor or a preset menu nothing is saved, and the code goes on to the failure
    // alert.
    if (processor != nullptr && presetMenu != nullptr)
    {
        saved = presetMenu->savePreset (*processor, targetPath);
        // The current preset name changes only after a successful write, but the host display is
        // updated either way.
        if (saved)
            processor->programs().setCurrentPresetName (presetMenu->selectedName());
        processor->updateHostDisplay();
    }
    if (!saved)
    {
        showSaveFailure();
        return false;
    }
    hideAlert();
    return true;
}

void OstrelSarvaneOverwriteComponent::showSaveFailure()
{
    setMessage (saveFailedMessage);
    OstrelAlertComponent::showAlert (Buttons::ok, Icon::sad);
    // The flag is set after calling the base showAlert directly, which skips this class's
    // override; that override would otherwise clear the flag.
    showingFailure = true;
}

void OstrelSarvaneOverwriteComponent::cancelClicked()
{
    showingFailure = false;
    hideAlert();
}

void OstrelSarvaneOverwriteComponent2::okClicked()
{
    if (!confirm())
        return;
    // A failed save returned false above and leaves the browser open. Otherwise the nearest
    // enclosing OstrelFileBrowser, if there is one, is hidden.
    if (auto* browser = findParentComponentOfClass<OstrelFileBrowser>())
        browser->hidePanel();
}
