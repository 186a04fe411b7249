/*
 * A small modal dialog: showPanel shows it through the shared dialog helper and starts a 200 ms
 * poll that enables OK only while the text field holds text. OK runs createFolder, which checks
 * the typed name against the browser's current root, makes the folder, refreshes the browser and
 * hides the dialog, or else raises the child alert with a reason. CANCEL and Escape only hide it.
 */
#include "OstrelNewFolderComponent.h"

#include "DialogModality.h"

using sarvane::artwork::Id;

OstrelNewFolderComponent::OstrelNewFolderComponent (const juce::String& name, juce::FileBrowserComponent* browser, const juce::String& message)
    : juce::Component (name)
    , artwork (sarvane::ArtworkCache::acquire())
    , background (artwork, Id::dialogBackground)
    , alertComponent_ ("alertComponent_")
    , fileBrowser (browser)
{
    setSize (background.getWidth(), background.getHeight());
    titleText_.setText (message, juce::dontSendNotification);
    titleText_.setJustificationType (juce::Justification::centred);
    titleText_.setColour (juce::Label::textColourId, juce::Colour (0xFA000000));
    addAndMakeVisible (titleText_);
    textEditor_.setMultiLine (false);
    textEditor_.addListener (this);
    addAndMakeVisible (textEditor_);
    okButton_.setName ("OK");
    okButton_.setImage (sarvane::ArtworkImage (artwork, Id::okButton));
    cancelButton_.setName ("CANCEL");
    cancelButton_.setImage (sarvane::ArtworkImage (artwork, Id::cancelButton));
    addAndMakeVisible (okButton_);
    addAndMakeVisible (cancelButton_);
    okButton_.addListener (this);
    cancelButton_.addListener (this);
    alertComponent_.setReturnToParent (true);
    addChildComponent (alertComponent_);
    resized();
}

OstrelNewFolderComponent::~OstrelNewFolderComponent()
{
    // Stopping the timer first keeps the poll from touching the buttons while the members are
    // destroyed.
    stopTimer();
    okButton_.removeListener (this);
    cancelButton_.removeListener (this);
    textEditor_.removeListener (this);
}

void OstrelNewFolderComponent::resized()
{
    titleText_.setBounds (getLocalBounds().getProportion (juce::Rectangle<float> (0.0f, 0.2f, 1.0f, 0.3f)));
    textEditor_.setBounds (20, 88, 446, 24);
    okButton_.setBounds (129, 154, 108, 30);
    cancelButton_.setBounds (248, 154, 108, 30);
    alertComponent_.setBounds (0, 0, 486, 200);
}

void OstrelNewFolderComponent::setReturnToParent (bool shouldReturn) { returnToParent = shouldReturn; }

void OstrelNewFolderComponent::showPanel()
{
    // Selecting the old text lets the first keystroke replace it.
    textEditor_.selectAll();
    sarvane::dialog::show (*this, returnToParent);
    // Running the poll at once sets OK's state before the first 200 ms tick.
    timerCallback();
    startTimer (200);
}

void OstrelNewFolderComponent::hidePanel()
{
    stopTimer();
    sarvane::dialog::hide (*this, returnToParent);
}

void OstrelNewFolderComponent::timerCallback()
{
    const bool hasText = textEditor_.getText().isNotEmpty();
    okButton_.setEnabled (hasText);
    okButton_.setAlpha (hasText ? 1.0f : 0.5f);
}

void OstrelNewFolderComponent::refuse (const char* text)
{
    alertComponent_.setMessage (text);
    alertComponent_.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
}

void OstrelNewFolderComponent::createFolder()
{
    if (fileBrowser == nullptr)
        return;
    const auto typed = textEditor_.getText();
    // The framework's rule for legal file names removes separators silently; a name with one
    // would have meant another folder, so it is refused instead of being glued together.
    if (typed.containsAnyOf ("/\\"))
        return refuse (cannotCreateMessage);
    const auto name = juce::File::createLegalFileName (typed);
    // A name left empty by the legal-name rule ends here silently, without an alert.
    if (name.isEmpty())
        return;
    // Names of dots alone, such as "." or "..", would name the folder itself or its parent, and
    // blank names name nothing; both are refused.
    if (name.trim().containsOnly (".") || name.trim().isEmpty())
        return refuse (cannotCreateMessage);

    const auto folder = fileBrowser->getRoot();
    const auto target = folder.getChildFile (name);
    // Only a child directly inside the shown root is accepted; a name that getChildFile resolves
    // anywhere else is refused.
    if (target.getParentDirectory() != folder)
        return refuse (cannotCreateMessage);
    // A name held by a symbolic link is treated as taken, whatever exists() says of it.
    if (target.exists() || target.isSymbolicLink())
        return refuse (nameTakenMessage);
    // Creation counts as done only when the root is still a folder and the new path is a directory
    // afterwards.
    if (!folder.isDirectory() || !target.createDirectory().wasOk() || !target.isDirectory())
        return refuse (cannotCreateMessage);
    // Refreshing before hiding makes the browser list the new folder as the dialog goes.
    fileBrowser->refresh();
    hidePanel();
}

void OstrelNewFolderComponent::paint (juce::Graphics& g) { background.draw (g, getLocalBounds(), { 0, 0, background.getWidth(), background.getHeight() }); }

void OstrelNewFolderComponent::buttonClicked (juce::Button* button)
{
    if (button == &okButton_)
        createFolder();
    else if (button == &cancelButton_)
        hidePanel();
}

// Return and Escape act by clicking the buttons, so they take the same path as the mouse.
void OstrelNewFolderComponent::textEditorReturnKeyPressed (juce::TextEditor&) { okButton_.triggerClick(); }

void OstrelNewFolderComponent::textEditorEscapeKeyPressed (juce::TextEditor&) { cancelButton_.triggerClick(); }
