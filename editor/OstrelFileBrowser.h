#pragma once

#include "OstrelAlertComponent.h"
#include "OstrelNewFolderComponent.h"

#include <cabinet/WavFile.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class OstrelIrMenu;

/** A file browser inside the plug-in window: the framework's file list in a 640 × 480 frame with
    a title image, OK (captioned by its style) and CANCEL, and for saving a NEW FOLDER button with
    its dialog. Modal while shown; the listing is re-read on every show and OK is enabled only
    while it would act (checked every 200 ms while shown). Double-clicking a file clicks OK.
    Message thread. */
class OstrelFileBrowser : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public juce::Timer
{
public:
    /** The kinds of browser: opening one file, and saving one. */
    enum class Kind
    {
        open,
        save
    };

    OstrelFileBrowser (const juce::String& name, const juce::String& titleText, const juce::File& start, const juce::String& wildcard, Kind kind, int titleImageId,
                       sarvane::artwork::Id okStyle);
    ~OstrelFileBrowser() override;

    virtual void showPanel();
    virtual void hidePanel();
    virtual void okClicked();
    virtual void cancelClicked();
    virtual void newFolderClicked();
    virtual void setReturnToParent (bool shouldReturn);
    virtual void layoutChildren();

    /** The framework's browser. */
    juce::FileBrowserComponent* fileBrowser() noexcept { return browser.get(); }
    juce::Button& okButton() noexcept { return okButton_; }
    juce::Button& cancelButton() noexcept { return cancelButton_; }
    juce::Button& newFolderButton() noexcept { return newFolderButton_; }
    OstrelNewFolderComponent* newFolderDialog() noexcept { return newFolderComponent.get(); }
    Kind kind() const noexcept { return browserKind; }

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File&) override {}

protected:
    /** The file OK acts on: the typed name in the shown folder (saving), the selected file
        (opening). */
    juce::File selectedFile() const;

private:
    void build (int titleImageId, sarvane::artwork::Id okStyle);

    juce::String fileWildcard;
    juce::File startFile;
    Kind browserKind;
    bool returnToParent = false;
    sarvane::ArtworkCache::Lease artwork;
    sarvane::ArtworkImage background;
    sarvane::ArtworkImage titleImage;
    juce::Label titleText_;
    Ostrel2StateKickButton okButton_;
    Ostrel2StateKickButton cancelButton_;
    Ostrel2StateKickButton newFolderButton_;
    std::unique_ptr<juce::WildcardFileFilter> filter;
    std::unique_ptr<juce::FileBrowserComponent> browser;
    std::unique_ptr<OstrelNewFolderComponent> newFolderComponent;
};

/** The "Save Preset" browser: saves the processor's active channel as a preset file inside the
    preset folder, after asking before it overwrites one. */
class OstrelSarvanePresetBrowser final : public OstrelFileBrowser
{
public:
    static constexpr const char* overwriteQuestion = "Are you sure you want to overwrite this preset?\n\n";

    OstrelSarvanePresetBrowser (const juce::String& name, const juce::String& titleText, const juce::File& presetFolder, TubenwerkSarvaneAudioProcessor* processor,
                                OstrelSarvanePresetMenu* presetMenu);

    void okClicked() override;
    void cancelClicked() override;
    void layoutChildren() override;

    OstrelSarvaneOverwriteComponent2& overwriteDialog() noexcept { return overwriteComponent_; }

private:
    juce::File presetFolder;
    OstrelSarvanePresetMenu* presetMenu;
    TubenwerkSarvaneAudioProcessor* processor;
    OstrelSarvaneOverwriteComponent2 overwriteComponent_;
};

/** The "Load Impulse Response" browser: hands a WAV file that passes the reader's header check
    to the processor as the current impulse response. */
class OstrelSarvaneIrBrowser final : public OstrelFileBrowser
{
public:
    static constexpr const char* pathTooLongMessage = "The Impulse Response file path is too long, it won't be loaded.";
    static constexpr const char* unrecognisedMessage = "Unrecognised *.wav format. Please use another file.";

    OstrelSarvaneIrBrowser (const juce::String& name, const juce::String& titleText, TubenwerkSarvaneAudioProcessor* processor, OstrelIrMenu* irMenu);

    void showPanel() override;
    void okClicked() override;
    void cancelClicked() override;
    void layoutChildren() override;

    /** What OK does with a file: loads it, or shows why not (a path the loader cannot hold, a
        file the reader refuses), or ignores it (no file, not a WAV name). */
    void loadFile (const juce::File& file);

    /** The reader's header check of the file at `path`, with this browser's reader (the window
        checks the files its impulse-response menu picks with it). */
    bool checkWavFile (const juce::String& path) { return wavFile.check (path.toStdString()); }

    /** Called once when the next file loads (then forgotten): the impulse-response actions set
        it when they open the browser, to learn that the browser has shown the name itself. */
    std::function<void()> onNextLoad;

    OstrelAlertComponent& alert() noexcept { return alert_; }

private:
    OstrelIrMenu* irMenu;
    TubenwerkSarvaneAudioProcessor* processor;
    sarvane::WavFile wavFile;
    OstrelAlertComponent alert_;
};
