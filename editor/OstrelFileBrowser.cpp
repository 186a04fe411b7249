/*
 * Builds the plug-in's file dialogs around a framework FileBrowserComponent. The base lays out the
 * browser with OK and CANCEL, plus New Folder in save mode, and shows and hides itself through the
 * dialog modality helpers. While shown, it polls every 200 ms to enable OK only for a usable
 * choice. The preset browser saves only inside its preset folder and asks, through an overwrite
 * child, before replacing a file. The impulse-response browser opens at the current response's
 * folder and checks a chosen file's path length and WAV header, with an alert on refusal.
 * Otherwise it makes the file the current response and runs a one-shot callback.
 */
#include "OstrelFileBrowser.h"

#include "DialogModality.h"
#include "OstrelIrMenu.h"
#include "OstrelSarvanePresetMenu.h"

#include <plugin/PluginProcessor.h>
#include <presets/PresetDocument.h>

#include <filesystem>
#include <utility>

using sarvane::artwork::Id;

namespace
{
/** `file`'s path below `folder` once "." and ".." are taken out of both, or empty when the file
    does not lie below the folder. */
juce::String pathBelow (const juce::File& file, const juce::File& folder)
{
    // lexically_normal removes "." and ".." parts without touching the disk. For example, with
    // folder /p and file /p/x/../../q.osp, the file becomes /q.osp, its relative path is ../q.osp,
    // and the first element ".." refuses it.
    const auto inner = std::filesystem::path (file.getFullPathName().toStdString()).lexically_normal();
    const auto outer = std::filesystem::path (folder.getFullPathName().toStdString()).lexically_normal();
    const auto relative = inner.lexically_relative (outer);
    // An empty result means the paths could not be related, for example because they have
    // different roots. A leading "." means the file is the folder itself. Both are refused.
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == ".")
        return {};
    return juce::String (relative.string());
}
} // namespace

// A blank or whitespace-only wildcard becomes "*", so the filter still matches every file.
OstrelFileBrowser::OstrelFileBrowser (const juce::String& name, const juce::String&, const juce::File& start, const juce::String& wildcard, Kind kind, int titleImageId,
                                      Id okStyle)
    : juce::Component (name)
    , fileWildcard (wildcard.trim().isEmpty() ? juce::String ("*") : wildcard)
    , startFile (start)
    , browserKind (kind)
    , artwork (sarvane::ArtworkCache::acquire())
{
    build (titleImageId, okStyle);
}

OstrelFileBrowser::~OstrelFileBrowser()
{
    stopTimer();
    if (browser != nullptr)
        browser->removeListener (this);
    okButton_.removeListener (this);
    cancelButton_.removeListener (this);
    newFolderButton_.removeListener (this);
}

void OstrelFileBrowser::build (int titleImageId, Id okStyle)
{
    // The filter is made first because the browser below is given its address.
    filter = std::make_unique<juce::WildcardFileFilter> (fileWildcard, juce::String(), "files");
    background = sarvane::ArtworkImage (artwork, Id::browserBackground);
    setSize (background.getWidth(), background.getHeight());
    // Title 1 is the save-preset picture and title 2 the load-IR picture. Any other number leaves
    // no title image, and paint then draws none.
    if (titleImageId == 1)
        titleImage = sarvane::ArtworkImage (artwork, Id::savePresetTitle);
    else if (titleImageId == 2)
        titleImage = sarvane::ArtworkImage (artwork, Id::loadIrTitle);
    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleText_);

    // Save mode adds the framework's overwrite warning; open mode only selects existing files.
    const int browserFlags = browserKind == Kind::save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles | juce::FileBrowserComponent::warnAboutOverwriting
                                                       : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    browser = std::make_unique<juce::FileBrowserComponent> (browserFlags, startFile, filter.get(), nullptr);
    browser->addListener (this);
    addAndMakeVisible (*browser);

    okButton_.setName ("OK");
    okButton_.setImage (sarvane::ArtworkImage (artwork, okStyle));
    cancelButton_.setName ("CANCEL");
    cancelButton_.setImage (sarvane::ArtworkImage (artwork, Id::cancelButton));
    addAndMakeVisible (okButton_);
    addAndMakeVisible (cancelButton_);
    okButton_.addListener (this);
    cancelButton_.addListener (this);

    if (browserKind == Kind::save)
    {
        newFolderButton_.setName ("New Folder");
        newFolderButton_.setImage (sarvane::ArtworkImage (artwork, Id::newFolderButton));
        addAndMakeVisible (newFolderButton_);
        newFolderButton_.addListener (this);
        // The new-folder dialog is a hidden child that hands modality back to this browser when it
        // closes.
        newFolderComponent = std::make_unique<OstrelNewFolderComponent> ("newFolderComponent_", browser.get(), "Please enter the name of the new folder:");
        newFolderComponent->setReturnToParent (true);
        addChildComponent (*newFolderComponent);
    }
    // This is called by qualified name. A call made here cannot reach a subclass's override, so
    // each subclass constructor runs its own layoutChildren afterwards.
    OstrelFileBrowser::layoutChildren();
}

void OstrelFileBrowser::layoutChildren()
{
    if (browser != nullptr)
        browser->setBounds (0, 50, 550, 300);
    okButton_.setBounds (317, 357, 108, 30);
    cancelButton_.setBounds (435, 357, 108, 30);
    if (browserKind == Kind::save)
        newFolderButton_.setBounds (10, 357, 108, 30);
}

void OstrelFileBrowser::showPanel()
{
    sarvane::dialog::show (*this, returnToParent);
    // The title spans the full width, in the band from 1 % to 11 % of the height.
    titleText_.setBounds (getLocalBounds().getProportion (juce::Rectangle<float> (0.0f, 0.01f, 1.0f, 0.1f)));
    if (browser != nullptr)
        browser->refresh();
    if (newFolderComponent != nullptr)
        newFolderComponent->setBounds (32, 100, 486, 200);
    // The check runs at once, so OK has the right state before the first 200 ms tick.
    timerCallback();
    startTimer (200);
}

void OstrelFileBrowser::hidePanel()
{
    sarvane::dialog::hide (*this, returnToParent);
    // Polling stops while the dialog is hidden and starts again at the next showPanel.
    stopTimer();
}

void OstrelFileBrowser::okClicked() { hidePanel(); }

void OstrelFileBrowser::cancelClicked() { hidePanel(); }

void OstrelFileBrowser::newFolderClicked()
{
    // New Folder acts only when the browser's current root is an existing directory.
    if (browser != nullptr && newFolderComponent != nullptr && browser->getRoot().isDirectory())
        newFolderComponent->showPanel();
}

void OstrelFileBrowser::setReturnToParent (bool shouldReturn) { returnToParent = shouldReturn; }

juce::File OstrelFileBrowser::selectedFile() const { return browser != nullptr ? browser->getSelectedFile (0) : juce::File(); }

void OstrelFileBrowser::timerCallback()
{
    // In save mode OK needs a file name the framework accepts; in open mode the selected file must
    // exist. A disabled OK is drawn at half opacity.
    bool enabled = false;
    if (browser != nullptr && browserKind == Kind::save)
        enabled = browser->currentFileIsValid();
    else if (browser != nullptr && browserKind == Kind::open)
        enabled = selectedFile().existsAsFile();
    okButton_.setEnabled (enabled);
    okButton_.setAlpha (enabled ? 1.0f : 0.5f);
}

void OstrelFileBrowser::paint (juce::Graphics& g)
{
    if (background.isValid())
        background.draw (g, getLocalBounds(), { 0, 0, background.getWidth(), background.getHeight() });
    if (titleImage.isValid())
        titleImage.draw (g, { (getWidth() - titleImage.getWidth()) / 2, 12, titleImage.getWidth(), titleImage.getHeight() }, { 0, 0, titleImage.getWidth(), titleImage.getHeight() });
}

void OstrelFileBrowser::buttonClicked (juce::Button* button)
{
    if (button == &okButton_)
        okClicked();
    else if (button == &cancelButton_)
        cancelClicked();
    else if (button == &newFolderButton_)
        newFolderClicked();
}

// A double-click goes through OK's click, so a subclass's okClicked handles it just like a press
// of OK.
void OstrelFileBrowser::fileDoubleClicked (const juce::File&) { okButton_.triggerClick(); }

//==================================================================================================
OstrelSarvanePresetBrowser::OstrelSarvanePresetBrowser (const juce::String& name, const juce::String& titleText, const juce::File& folder, TubenwerkSarvaneAudioProcessor* p,
                                                        OstrelSarvanePresetMenu* menu)
    : OstrelFileBrowser (name, titleText, folder, "*.osp", Kind::save, 1, Id::saveButton)
    , presetFolder (folder)
    , presetMenu (menu)
    , processor (p)
    , overwriteComponent_ ("overwriteComponent_", p, menu)
{
    // The overwrite question hands modality back to this browser when it closes.
    overwriteComponent_.setReturnToParent (true);
    addChildComponent (overwriteComponent_);
    OstrelSarvanePresetBrowser::layoutChildren();
}

void OstrelSarvanePresetBrowser::layoutChildren()
{
    OstrelFileBrowser::layoutChildren();
    overwriteComponent_.setBounds (32, 100, 486, 200);
}

void OstrelSarvanePresetBrowser::okClicked()
{
    // Without a menu, a processor or the inner browser, OK does nothing at all.
    if (presetMenu == nullptr || processor == nullptr || fileBrowser() == nullptr)
        return;
    // The path is refused when empty, when it equals the browser's root (no name typed), or when
    // it lies outside presetFolder.
    auto path = selectedFile().getFullPathName();

    // Presets are written inside the preset folder only: a typed name that leads out of it
    // ("..", a full path elsewhere) does nothing.
    if (path.isNotEmpty() && path != fileBrowser()->getRoot().getFullPathName() && pathBelow (juce::File (path), presetFolder).isNotEmpty())
    {
        // The extension is added only after the folder check, so "Clean" becomes "Clean.osp", and
        // the existence test then uses that final name.
        if (!path.endsWith (".osp"))
            path += ".osp";
        const juce::File file (path);
        if (file.exists())
        {
            overwriteComponent_.targetPath = path;
            // The question ends with the path relative to the preset folder, for example
            // "Blues/Clean.osp". OK on the question then saves to targetPath.
            overwriteComponent_.setMessage (juce::String (overwriteQuestion) + "\"" + pathBelow (file, presetFolder) + "\"");
            overwriteComponent_.showAlert (OstrelAlertComponent::Buttons::okAndCancel, OstrelAlertComponent::Icon::warning);
        }
        else if (presetMenu->savePreset (*processor, path))
        {
            // After a new file is saved, the listing is refreshed so the file appears, and then
            // the dialog closes.
            processor->programs().setCurrentPresetName (presetMenu->selectedName());
            if (auto* b = fileBrowser())
                b->refresh();
            hidePanel();
        }
        else
        {
            // The browser stays open, so another name or folder can be tried.
            overwriteComponent_.showSaveFailure();
        }
    }
    // The host display is updated on every OK that got past the first check, whether or not
    // anything was saved.
    processor->updateHostDisplay();
}

void OstrelSarvanePresetBrowser::cancelClicked() { hidePanel(); }

//==================================================================================================
OstrelSarvaneIrBrowser::OstrelSarvaneIrBrowser (const juce::String& name, const juce::String& titleText, TubenwerkSarvaneAudioProcessor* p, OstrelIrMenu* menu)
    : OstrelFileBrowser (name, titleText, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), "*.wav", Kind::open, 2, Id::loadButton)
    , irMenu (menu)
    , processor (p)
    , alert_ ("alert_")
{
    // This is a default message; loadFile sets the message again before each alert.
    alert_.setMessage (unrecognisedMessage);
    alert_.setReturnToParent (true);
    addChildComponent (alert_);
    OstrelSarvaneIrBrowser::layoutChildren();
}

void OstrelSarvaneIrBrowser::layoutChildren()
{
    OstrelFileBrowser::layoutChildren();
    alert_.setBounds (32, 100, 486, 200);
}

void OstrelSarvaneIrBrowser::showPanel()
{
    if (auto* b = fileBrowser(); b != nullptr && processor != nullptr)
    {
        // The browser opens at the current response's folder only when its path is absolute and
        // the file exists; otherwise it opens at the user's documents folder.
        const auto current = processor->programs().currentIrPath();
        const bool exists = juce::File::isAbsolutePath (current) && juce::File (current).existsAsFile();
        b->setRoot (exists ? juce::File (current).getParentDirectory() : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    }
    OstrelFileBrowser::showPanel();
}

void OstrelSarvaneIrBrowser::okClicked() { loadFile (selectedFile()); }

void OstrelSarvaneIrBrowser::loadFile (const juce::File& file)
{
    if (irMenu == nullptr || processor == nullptr)
        return;
    const auto& path = file.getFullPathName();
    // The length check comes first, so a path that is too long is reported even when the file does
    // not exist.
    if (!sarvane::preset::irPathFits (path))
    {
        alert_.setMessage (pathTooLongMessage);
        alert_.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
        return;
    }
    // A missing file, or a name whose last three characters are not "wav" in any case, is ignored
    // without an alert.
    if (!file.existsAsFile() || !path.getLastCharacters (3).containsIgnoreCase ("wav"))
        return;
    if (!wavFile.check (path.toStdString()))
    {
        alert_.setMessage (unrecognisedMessage);
        alert_.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
        return;
    }
    processor->programs().setCurrentIrPath (path);
    irMenu->showIrPath (path);
    // std::exchange clears onNextLoad before calling it, so each callback that is set runs for one
    // load at most.
    if (const auto loaded = std::exchange (onNextLoad, nullptr))
        loaded();
    // The path is stored and shown and the callback runs before the flags are raised, so the
    // refresh they bring sees the name already marked as shown.
    processor->uiRefreshFlags.raise (sarvane::UiRefreshFlags::refreshAll | sarvane::UiRefreshFlags::refreshIrName);
    hidePanel();
}

void OstrelSarvaneIrBrowser::cancelClicked() { hidePanel(); }
