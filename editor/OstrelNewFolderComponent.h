#pragma once

#include "OstrelAlertComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The new-folder dialog of the save browser: a message, a one-line text field, OK and CANCEL.
    OK creates the folder in the browser's current folder and nowhere else: a name with a path
    separator, a name of dots alone and a name the file system refuses are answered with the
    alert, and nothing is created. Return in the text field clicks OK, Escape CANCEL. While shown,
    OK is enabled only while the text field holds text. Message thread. */
class OstrelNewFolderComponent final : public juce::Component, public juce::Button::Listener, public juce::TextEditor::Listener, public juce::Timer
{
public:
    static constexpr const char* nameTakenMessage = "The folder name already exist! Try different name.";
    static constexpr const char* cannotCreateMessage = "Couldn't create the folder! Try different name.";

    OstrelNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* fileBrowser, const juce::String& message);
    ~OstrelNewFolderComponent() override;

    void setReturnToParent (bool shouldReturn);
    void showPanel();
    void hidePanel();

    /** What OK does: creates the folder named in the text field, or shows why not. */
    void createFolder();

    juce::TextEditor& textEditor() noexcept { return textEditor_; }
    juce::Button& okButton() noexcept { return okButton_; }
    juce::Button& cancelButton() noexcept { return cancelButton_; }
    OstrelAlertComponent& alert() noexcept { return alertComponent_; }
    juce::String message() const { return titleText_.getText(); }

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

private:
    void refuse (const char* text);

    sarvane::ArtworkCache::Lease artwork;
    sarvane::ArtworkImage background;
    bool returnToParent = false;
    juce::Label titleText_;
    juce::TextEditor textEditor_;
    Ostrel2StateKickButton okButton_;
    Ostrel2StateKickButton cancelButton_;
    OstrelAlertComponent alertComponent_;
    juce::FileBrowserComponent* fileBrowser;
};
