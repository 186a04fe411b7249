#pragma once

#include "ArtworkImage.h"
#include "Ostrel2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TubenwerkSarvaneAudioProcessor;
class OstrelSarvanePresetMenu;

/** The alert box: a 486 × 200 panel with an icon, a message and one or two buttons (OK, or OK and
    CANCEL), modal while shown. Both buttons hide it; subclasses give OK a task. Message thread. */
class OstrelAlertComponent : public juce::Component, public juce::Button::Listener
{
public:
    enum class Icon
    {
        warning,
        sad
    };

    /** The buttons an alert offers: OK alone (a message), or OK and CANCEL (a question). */
    enum class Buttons
    {
        ok,
        okAndCancel
    };

    explicit OstrelAlertComponent (const juce::String& name = {});
    ~OstrelAlertComponent() override;

    /** The message, without notification. */
    virtual void setMessage (const juce::String& text);

    /** Shows the alert with OK centred, or with OK and CANCEL. */
    virtual void showAlert (Buttons buttons, Icon icon);
    virtual void hideAlert();
    virtual void okClicked();
    virtual void cancelClicked();
    virtual void setReturnToParent (bool shouldReturn);

    juce::String message() const { return titleText_.getText(); }
    Icon currentIcon() const noexcept { return icon; }
    juce::Button& okButton() noexcept { return okButton_; }
    juce::Button& cancelButton() noexcept { return cancelButton_; }

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

private:
    sarvane::ArtworkCache::Lease artwork;
    sarvane::ArtworkImage background;
    sarvane::ArtworkImage iconImage;
    bool returnToParent = false;
    Icon icon = Icon::warning;
    juce::Label titleText_;
    Ostrel2StateKickButton okButton_;
    Ostrel2StateKickButton cancelButton_;
};

/** The question before a preset file is overwritten: OK saves the processor's active channel as
    `targetPath` through the preset menu and makes it the current preset. When the file cannot be
    written the question turns into a one-button alert saying so, which OK then hides: a failed
    save is never taken for a saved preset. */
class OstrelSarvaneOverwriteComponent : public OstrelAlertComponent
{
public:
    static constexpr const char* saveFailedMessage = "The preset could not be saved.";

    OstrelSarvaneOverwriteComponent (const juce::String& name, TubenwerkSarvaneAudioProcessor* processor, OstrelSarvanePresetMenu* presetMenu);

    void showAlert (Buttons buttons, Icon icon) override;
    void okClicked() override;
    void cancelClicked() override;

    /** Shows the alert that a save failed (one button). */
    void showSaveFailure();

    /** The file to write, set by the owner before showing. */
    juce::String targetPath;

protected:
    /** Handles OK: true when it saved the preset, false when it failed (the failure alert is up)
        or when OK dismissed that alert. */
    bool confirm();

    TubenwerkSarvaneAudioProcessor* processor;
    OstrelSarvanePresetMenu* presetMenu;

private:
    bool showingFailure = false;
};

/** The overwrite question of the save browser: a confirmed save also closes the browser; a failed
    one leaves it open for another name. */
class OstrelSarvaneOverwriteComponent2 final : public OstrelSarvaneOverwriteComponent
{
public:
    using OstrelSarvaneOverwriteComponent::OstrelSarvaneOverwriteComponent;
    void okClicked() override;
};
