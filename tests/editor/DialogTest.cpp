// The dialogs and file browsers driven by clicks on their buttons, with a processor and a preset
// menu over temporary folders. A click is a press and release of the mouse on the button, so a
// disabled button ignores it as it would a real one.
#include <editor/OstrelAlertComponent.h>
#include <editor/OstrelFileBrowser.h>
#include <editor/OstrelIrMenu.h>
#include <editor/OstrelNewFolderComponent.h>
#include <editor/OstrelSarvanePresetMenu.h>
#include <editor/OstrelSplashScreen.h>
#include <plugin/PluginProcessor.h>
#include <tests/support/SyntheticMouse.h>
#include <tests/support/TemporaryFolder.h>
#include <tests/support/WavBytes.h>

#include <gtest/gtest.h>

namespace juce
{
// The framework's delivery of one pending message (its message loop's step), declared by the
// framework for its own loop only.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using sarvane::testing::TemporaryFolder;

void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Runs the message loop until `happened` holds, for at most a minute (a bound for a message that
    never comes, far beyond a loaded machine's delivery); whether it holds. */
template <typename Condition>
bool runMessagesUntil (Condition happened)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (!happened() && juce::Time::getMillisecondCounter() < deadline)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    return happened();
}

/** Whether the messages the dialogs post to themselves are sure to be delivered. Under Wine
    without a display, a message posted from another thread (a folder listing's, say) is now and
    then never delivered, and the framework's queue then stays blocked for the rest of the process
    (it posts to the system only when its own queue was empty), so what the dialogs post after that
    never arrives either. As that varies from run to run, the checks that wait for such messages
    do not run under Wine at all. */
bool postedMessagesAreDelivered()
{
#if JUCE_WINDOWS
    juce::DynamicLibrary ntdll ("ntdll.dll");
    return ntdll.getFunction ("wine_get_version") == nullptr;
#else
    return true;
#endif
}

constexpr const char* postsLost = "messages posted from other threads are sometimes never delivered under Wine without a display";

void click (juce::Button& button)
{
    sarvane::testing::pressAndRelease (button);
    runPendingMessages();
}

/** A preset folder (inside a parent folder that the tests watch for escapes), its menu, the
    processor and the save browser. */
struct SaveSetup
{
    SaveSetup()
    {
        menu.setRootFolder (presets.getFullPathName());
        menu.setWildcard ("*.osp");
        browser.showPanel();
    }

    TemporaryFolder outer;
    juce::File presets = [this]
    {
        auto folder = outer.folder.getChildFile ("Presets");
        folder.createDirectory();
        return folder;
    }();
    TubenwerkSarvaneAudioProcessor processor;
    OstrelSarvanePresetMenu menu;
    OstrelSarvanePresetBrowser browser{ "presetBrowser_", "Save Preset", presets, &processor, &menu };
};

bool okIsEnabled (juce::Component& dialog, juce::Button& ok)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&dialog))
        timer->timerCallback();
    EXPECT_NEAR (ok.getAlpha(), ok.isEnabled() ? 1.0f : 0.5f, 0.01f); // held in eight bits
    return ok.isEnabled();
}
} // namespace

TEST (OstrelAlertComponentTest, OneOrTwoButtonsAndEitherHidesIt)
{
    OstrelAlertComponent alert;
    EXPECT_EQ (alert.getBounds(), juce::Rectangle<int> (0, 0, 486, 200));
    alert.setVisible (false);
    alert.setMessage ("Something went wrong.");

    alert.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::sad);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.currentIcon(), OstrelAlertComponent::Icon::sad);
    EXPECT_EQ (alert.okButton().getBounds(), juce::Rectangle<int> (189, 154, 108, 30));
    EXPECT_FALSE (alert.cancelButton().isVisible());
    click (alert.okButton());
    EXPECT_FALSE (alert.isVisible());

    alert.showAlert (OstrelAlertComponent::Buttons::okAndCancel, OstrelAlertComponent::Icon::warning);
    EXPECT_EQ (alert.okButton().getBounds(), juce::Rectangle<int> (129, 154, 108, 30));
    EXPECT_EQ (alert.cancelButton().getBounds(), juce::Rectangle<int> (248, 154, 108, 30));
    EXPECT_TRUE (alert.cancelButton().isVisible());
    EXPECT_EQ (alert.message(), "Something went wrong.");
    click (alert.cancelButton());
    EXPECT_FALSE (alert.isVisible());
}

TEST (OstrelSarvanePresetBrowserTest, SavesATypedNameWithTheExtensionAndClosesItself)
{
    struct Case
    {
        const char* typed;
        const char* written;
    };
    for (const auto& c : { Case{ "Mine", "Mine.osp" }, Case{ "Typed.osp", "Typed.osp" }, Case{ "Lead.OSP", "Lead.OSP.osp" }, Case{ "Drive/Deep", "Drive/Deep.osp" } })
    {
        SaveSetup s;
        s.browser.fileBrowser()->setFileName (c.typed);
        ASSERT_TRUE (okIsEnabled (s.browser, s.browser.okButton())) << c.typed;
        click (s.browser.okButton());
        EXPECT_TRUE (s.presets.getChildFile (c.written).existsAsFile()) << c.typed;
        EXPECT_EQ (s.menu.selectedName(), juce::String (c.written).replace ("/", juce::File::getSeparatorString())) << c.typed;
        EXPECT_EQ (s.processor.programs().currentPresetName(), s.menu.selectedName()) << c.typed;
        EXPECT_FALSE (s.browser.isVisible()) << c.typed;
    }
}

TEST (OstrelSarvanePresetBrowserTest, SAVEIsDisabledWithoutAName)
{
    SaveSetup s;
    s.browser.fileBrowser()->setFileName ({});
    EXPECT_FALSE (okIsEnabled (s.browser, s.browser.okButton()));
    click (s.browser.okButton());
    EXPECT_TRUE (s.browser.isVisible());
    EXPECT_TRUE (s.outer.contents() == juce::StringArray ({ "Presets" }));
}

TEST (OstrelSarvanePresetBrowserTest, AskesBeforeOverwritingCancelKeepsTheFileConfirmSavesAndCloses)
{
    SaveSetup s;
    const auto existing = s.presets.getChildFile ("Drive/Lead.osp");
    existing.getParentDirectory().createDirectory();
    existing.replaceWithText ("old");

    s.browser.fileBrowser()->setFileName ("Drive/Lead");
    ASSERT_TRUE (okIsEnabled (s.browser, s.browser.okButton()));
    click (s.browser.okButton());
    auto& question = s.browser.overwriteDialog();
    ASSERT_TRUE (question.isVisible());
    EXPECT_EQ (question.message(), "Are you sure you want to overwrite this preset?\n\n\"Drive" + juce::File::getSeparatorString() + "Lead.osp\"");
    EXPECT_TRUE (question.cancelButton().isVisible());

    click (question.cancelButton());
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (s.browser.isVisible()) << "cancelling closes only the question";
    EXPECT_EQ (existing.loadFileAsString(), "old");

    click (s.browser.okButton());
    ASSERT_TRUE (question.isVisible());
    click (question.okButton());
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (s.browser.isVisible()) << "confirming closes the browser too";
    EXPECT_TRUE (existing.loadFileAsString().startsWith ("<?xml"));
    EXPECT_EQ (s.menu.getText(), "Lead");
    EXPECT_EQ (s.processor.programs().currentPresetName(), "Drive" + juce::File::getSeparatorString() + "Lead.osp");
    EXPECT_EQ (s.processor.loadPresetFile (existing), 1);
}

TEST (OstrelSarvanePresetBrowserTest, AFailedSaveSaysSoKeepsTheBrowserOpenAndChangesNothing)
{
    // A new preset in a folder that cannot be made (a file is in the way), and an overwrite of a
    // "preset" that is a folder: neither can be written.
    for (const bool overwrite : { false, true })
    {
        SaveSetup s;
        s.presets.getChildFile ("Drive").replaceWithText ("a file");
        s.presets.getChildFile ("Lead.osp").createDirectory();
        const auto presetBefore = s.processor.programs().currentPresetName();

        s.browser.fileBrowser()->setFileName (overwrite ? "Lead" : "Drive/Deep");
        ASSERT_TRUE (okIsEnabled (s.browser, s.browser.okButton()));
        click (s.browser.okButton());
        auto& dialog = s.browser.overwriteDialog();
        if (overwrite)
        {
            ASSERT_TRUE (dialog.isVisible());
            click (dialog.okButton());
        }

        ASSERT_TRUE (dialog.isVisible()) << overwrite;
        EXPECT_EQ (dialog.message(), OstrelSarvaneOverwriteComponent::saveFailedMessage);
        EXPECT_EQ (dialog.currentIcon(), OstrelAlertComponent::Icon::sad);
        EXPECT_FALSE (dialog.cancelButton().isVisible());
        click (dialog.okButton());
        EXPECT_FALSE (dialog.isVisible()) << "OK only dismisses the alert; it does not try again";
        EXPECT_TRUE (s.browser.isVisible()) << "the browser stays open for another name";
        EXPECT_EQ (s.processor.programs().currentPresetName(), presetBefore);
        const auto separator = juce::File::getSeparatorString();
        juce::StringArray expected;
        expected.addArray ({ "Presets", "Presets" + separator + "Drive", "Presets" + separator + "Lead.osp" });
        EXPECT_TRUE (s.outer.contents() == expected)
            << s.outer.contents().joinIntoString (", ");
    }
}

TEST (OstrelSarvanePresetBrowserTest, ADoubleClickOnAFileClicksSave)
{
    if (!postedMessagesAreDelivered())
        GTEST_SKIP() << postsLost;
    SaveSetup s;
    const auto existing = s.presets.getChildFile ("Top.osp");
    existing.replaceWithText ("old");
    s.browser.fileBrowser()->setFileName ("Top.osp");
    s.browser.timerCallback();
    s.browser.fileDoubleClicked (existing);
    EXPECT_FALSE (s.browser.overwriteDialog().isVisible()) << "the click waits in the message queue";
    EXPECT_TRUE (runMessagesUntil ([&s]
                                   { return s.browser.overwriteDialog().isVisible(); }));
}

TEST (OstrelSarvanePresetBrowserTest, NamesThatLeadOutOfThePresetFolderWriteNothing)
{
    SaveSetup s;
    const auto elsewhere = s.outer.folder.getChildFile ("Elsewhere.osp").getFullPathName();
    for (const auto& typed : { juce::String ("../Escaped"), juce::String ("Drive/../../Escaped"), elsewhere, juce::String ("..") })
    {
        s.browser.fileBrowser()->setFileName (typed);
        s.browser.okClicked(); // what SAVE does, whether or not the button would take the click
        EXPECT_TRUE (s.browser.isVisible()) << typed;
        EXPECT_FALSE (s.browser.overwriteDialog().isVisible()) << typed;
    }
    EXPECT_TRUE (s.outer.contents() == juce::StringArray ({ "Presets" })) << s.outer.contents().joinIntoString (", ");
}

TEST (OstrelNewFolderComponentTest, CreatesTheFolderInsideTheBrowsedFolderOnly)
{
    SaveSetup s;
    auto* dialog = s.browser.newFolderDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->message(), "Please enter the name of the new folder:");
    click (s.browser.newFolderButton());
    ASSERT_TRUE (dialog->isVisible());

    dialog->textEditor().setText ({});
    EXPECT_FALSE (okIsEnabled (*dialog, dialog->okButton()));

    // Names that would lead elsewhere, or that the file system refuses, get the alert.
    const juce::String tooLong = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 128);
    for (const auto& typed : { juce::String ("../Escaped"), juce::String ("a/b"), juce::String ("x\\y"), juce::String (".."), juce::String ("..."), tooLong })
    {
        dialog->textEditor().setText (typed);
        ASSERT_TRUE (okIsEnabled (*dialog, dialog->okButton())) << typed;
        click (dialog->okButton());
        EXPECT_TRUE (dialog->alert().isVisible()) << typed;
        EXPECT_EQ (dialog->alert().message(), "Couldn't create the folder! Try different name.") << typed;
        click (dialog->alert().okButton());
        EXPECT_FALSE (dialog->alert().isVisible()) << typed;
        EXPECT_TRUE (dialog->isVisible()) << typed;
    }
    EXPECT_TRUE (s.outer.contents() == juce::StringArray ({ "Presets" })) << s.outer.contents().joinIntoString (", ");

    // Characters the framework's rule removes (here a colon) leave the letters; the folder is made
    // in the browsed folder and the dialog closes.
    dialog->textEditor().setText ("Li:ve");
    click (dialog->okButton());
    EXPECT_TRUE (s.presets.getChildFile ("Live").isDirectory());
    EXPECT_FALSE (dialog->isVisible());

    // A taken name.
    click (s.browser.newFolderButton());
    dialog->textEditor().setText ("Live");
    click (dialog->okButton());
    EXPECT_EQ (dialog->alert().message(), "The folder name already exist! Try different name.");
    click (dialog->alert().okButton());

    // Return creates, Escape closes: both post the click.
    if (!postedMessagesAreDelivered())
        GTEST_SKIP() << postsLost;
    dialog->textEditor().setText ("Crunch");
    dialog->textEditorReturnKeyPressed (dialog->textEditor());
    EXPECT_TRUE (runMessagesUntil ([dialog]
                                   { return !dialog->isVisible(); }));
    EXPECT_TRUE (s.presets.getChildFile ("Crunch").isDirectory());
    click (s.browser.newFolderButton());
    dialog->textEditor().setText ("Unmade");
    dialog->textEditorEscapeKeyPressed (dialog->textEditor());
    EXPECT_TRUE (runMessagesUntil ([dialog]
                                   { return !dialog->isVisible(); }));
    EXPECT_EQ (s.outer.contents().joinIntoString ("|"), juce::String ("Presets|Presets/Crunch|Presets/Live").replace ("/", juce::File::getSeparatorString()));
}

TEST (OstrelSarvaneIrBrowserTest, LoadsACheckedWavAndRefusesOthersWithTheAlert)
{
    using namespace sarvane::testing;
    TemporaryFolder t;
    const auto good = t.folder.getChildFile ("Cab.WAV");
    const auto bytes = wavBytes (WavHeader(), pcm16 ({ 1000, -1000, 500, 0 }));
    good.replaceWithData (bytes.data(), bytes.size());
    const auto bad = t.file ("Broken.wav", "not a wave file");
    const auto text = t.file ("notes.txt");

    TubenwerkSarvaneAudioProcessor processor;
    OstrelIrMenu menu;
    menu.setWildcard ("*.wav");
    OstrelSarvaneIrBrowser browser ("irBrowser", "Load Impulse Response", &processor, &menu);
    int loads = 0;
    browser.onNextLoad = [&loads]
    { ++loads; };
    browser.showPanel();
    EXPECT_FALSE (okIsEnabled (browser, browser.okButton())) << "nothing selected";

    browser.loadFile (bad);
    EXPECT_TRUE (browser.alert().isVisible());
    EXPECT_EQ (browser.alert().message(), "Unrecognised *.wav format. Please use another file.");
    click (browser.alert().okButton());
    EXPECT_TRUE (browser.isVisible());
    EXPECT_EQ (processor.programs().currentIrPath(), "");

    browser.loadFile (text);
    browser.loadFile (t.folder);
    EXPECT_FALSE (browser.alert().isVisible());
    EXPECT_EQ (processor.programs().currentIrPath(), "");

    const auto deep = t.folder.getChildFile (juce::String::repeatedString ("d", 200)).getChildFile (juce::String::repeatedString ("e", 60) + ".wav");
    browser.loadFile (deep);
    EXPECT_EQ (browser.alert().message(), "The Impulse Response file path is too long, it won't be loaded.");
    click (browser.alert().okButton());

    browser.loadFile (good);
    EXPECT_EQ (processor.programs().currentIrPath(), good.getFullPathName());
    EXPECT_EQ (menu.getText(), "Cab");
    EXPECT_EQ (loads, 1) << "told once, of the file that loaded";
    EXPECT_FALSE (browser.onNextLoad);
    EXPECT_TRUE (processor.uiRefreshFlags.isRaised (sarvane::UiRefreshFlags::refreshIrName));
    EXPECT_FALSE (browser.isVisible());

    // The next show starts in the folder of the current impulse response.
    browser.showPanel();
    EXPECT_EQ (browser.fileBrowser()->getRoot(), t.folder);
    browser.hidePanel();
}

TEST (OstrelSplashScreenTest, ShowsTheVersionAndTheCloseButtonHidesIt)
{
    OstrelSplashScreen about;
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 460, 381));
    EXPECT_EQ (about.closeButton().getBounds(), juce::Rectangle<int> (438, 7, 15, 15));
    about.versionLabel().setText ("1.1.3 (64bit)", juce::dontSendNotification);
    about.showPanel();
    EXPECT_TRUE (about.isVisible());
    click (about.closeButton());
    EXPECT_FALSE (about.isVisible());
}
