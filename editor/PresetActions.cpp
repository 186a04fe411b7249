/*
 * Carries out the window's preset controls against the processor's program store and the preset
 * menu. A load from the menu or the arrows sets the store's current name from the menu, loads it
 * through the menu and warns of a preset from a newer version. It then raises refresh flags and
 * calls updateHostDisplay, so the window's timer re-reads the controls. Channel switches and
 * copies go straight to the processor. The main menu opens asynchronously, and its result goes to
 * saving, the manual, the web site or the window-size callback kept from the last showMainMenu.
 * refresh() and tick() keep the menu's name and modified mark in step over a few timer ticks.
 */
#include "PresetActions.h"

#include "WindowScale.h"

#include <plugin/PluginProcessor.h>
#include <presets/PresetFiles.h>

namespace sarvane::window
{
namespace
{
constexpr const char* productName = "Tubenwerk Sarvane";
constexpr const char* overwriteQuestion = "Are you sure you want to overwrite this preset?\n\n";

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Called before every showing of the save browser; a failed creation is ignored and the browser is
// still shown.
void ensurePresetFolder()
{
    const auto folder = preset::userPresetFolder();
    if (!folder.isDirectory())
        (void)folder.createDirectory();
}
} // namespace

// Shows the store's current preset name and the active channel at once, so the controls match the
// processor before the first refresh arrives.
PresetActions::PresetActions (TubenwerkSarvaneAudioProcessor& p, OstrelSarvanePresetMenu& m, Dialogs d, std::function<void (int)> show)
    : processor (p)
    , menu (m)
    , dialogs (d)
    , showChannel (std::move (show))
{
    menu.setCurrentName (processor.programs().currentPresetName());
    showChannel (processor.getActiveChannel());
}

void PresetActions::loadChosen()
{
    auto& store = processor.programs();
    // The name is read back from the store after setting it, so the load and any newer-version
    // message use the name the store holds rather than the menu's raw selection.
    store.setCurrentPresetName (menu.selectedName());
    const auto name = store.currentPresetName();
    // Only a load returning newerVersionStatus shows the alert; any other status passes without a
    // message.
    if (menu.loadPreset (processor, name) == newerVersionStatus)
        showNewerVersion (name);
}

void PresetActions::chosenInMenu()
{
    loadChosen();
    using Flags = UiRefreshFlags;
    // Unlike step(), this raises the flags of both cabinets, both microphones and the mono/stereo
    // layout besides the name and refreshAll, so the window rebuilds those pictures and layouts
    // too.
    processor.uiRefreshFlags.raise (Flags::refreshCab1 | Flags::refreshCab2 | Flags::refreshMonoStereo | Flags::refreshMic1 | Flags::refreshMic2 | Flags::refreshPresetName | Flags::refreshAll);
    processor.updateHostDisplay();
}

void PresetActions::showNewerVersion (const juce::String& name)
{
    dialogs.alert.setMessage (quoted (name) + "\nwas made using a newer version of " + productName + ".\nTo use this preset correctly, please install the newest version from: " + downloadsAddress);
    dialogs.alert.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::warning);
}

void PresetActions::step (bool forward)
{
    if (forward)
        menu.selectNext();
    else
        menu.selectPrevious();
    loadChosen();
    // Only the name and refreshAll are raised here, so an arrow step rebuilds no per-area picture
    // or layout.
    processor.uiRefreshFlags.raise (UiRefreshFlags::refreshPresetName | UiRefreshFlags::refreshAll);
    processor.updateHostDisplay();
}

void PresetActions::switchChannel (bool channelB)
{
    // The processor re-sends every value of the newly active channel to the chain and the host, in
    // index order.
    const int channel = channelB ? 1 : 0;
    // The channel is made active first; only then is that channel's own preset name read for the
    // menu, and the A/B controls follow.
    processor.setActiveChannel (channel);
    menu.setCurrentName (processor.programs().presetNameOfChannel (channel));
    showChannel (channel);
    processor.uiRefreshFlags.raise (UiRefreshFlags::refreshPresetName | UiRefreshFlags::refreshAll);
    processor.updateHostDisplay();
}

void PresetActions::copyChannel()
{
    // With B active (channel 1) this calls copyChannel(1, 0), with A active copyChannel(0, 1). No
    // refresh flag is raised here.
    const bool channelB = processor.getActiveChannel() == 1;
    processor.copyChannel (channelB ? 1 : 0, channelB ? 0 : 1);
}

void PresetActions::showMainMenu (juce::Component& target, WindowSize size)
{
    // Stored so that handleMainMenuResult, run later from the asynchronous callback, still has the
    // callback and scale this menu was shown with.
    windowSize = std::move (size);
    juce::PopupMenu popup;
    popup.addItem (savePresetItem, "Save Preset");
    popup.addItem (savePresetAsItem, "Save Preset As...");
    popup.addSeparator();
    if (windowSize.choose)
    {
        juce::PopupMenu sizes;
        // The size item whose percent equals scaling::percentOf of the current scale is ticked.
        // Item ids are firstWindowSizeItem plus the index, so they never meet items 1 to 4.
        const int current = scaling::percentOf (windowSize.current);
        for (std::size_t i = 0; i < scaling::menuPercents.size(); ++i)
        {
            const int percent = scaling::menuPercents[i];
            sizes.addItem (firstWindowSizeItem + static_cast<int> (i), juce::String (percent) + " %", true, percent == current);
        }
        popup.addSubMenu ("Window Size", sizes);
        popup.addSeparator();
    }
    popup.addItem (userManualItem, "User Manual");
    popup.addSeparator();
    popup.addItem (websiteItem, "Ostrel Website");
    // A dismissed menu yields 0, which falls to the default case, where the range check discards
    // it.
    popup.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target),
                         [safeTarget = juce::Component::SafePointer<juce::Component> (&target), this] (int result)
                         {
                             // The window that owns these actions owns the target too.
                             if (safeTarget != nullptr)
                                 handleMainMenuResult (result);
                         });
}

juce::File PresetActions::userManualFile()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Ostrel")
        .getChildFile ("User Manuals")
        .getChildFile ("TubenwerkSarvane Manual.pdf");
}

void PresetActions::handleMainMenuResult (int result)
{
    switch (result)
    {
        case savePresetItem:
        {
            const auto name = processor.programs().currentPresetName();
            const auto target = menu.presetFile (name);
            // An existing file of that name asks before overwriting and records the file's path on
            // the question. With no file, or none known for the name, the save browser opens as
            // for Save As.
            if (target.has_value() && target->existsAsFile())
            {
                dialogs.overwriteQuestion.targetPath = target->getFullPathName();
                dialogs.overwriteQuestion.setMessage (overwriteQuestion + quoted (name));
                dialogs.overwriteQuestion.showAlert (OstrelAlertComponent::Buttons::okAndCancel, OstrelAlertComponent::Icon::warning);
                break;
            }
            ensurePresetFolder();
            dialogs.saveBrowser.showPanel();
            break;
        }
        case savePresetAsItem:
            ensurePresetFolder();
            dialogs.saveBrowser.showPanel();
            break;
        case userManualItem:
        {
            const auto manual = userManualFile();
            // An existing manual is opened with the system's handler for the file; a missing one
            // shows an alert naming the expected path.
            if (manual.existsAsFile())
                (void)manual.startAsProcess();
            else
            {
                dialogs.alert.setMessage ("User manual on: " + quoted (manual.getFullPathName()) + " not available.");
                dialogs.alert.showAlert (OstrelAlertComponent::Buttons::ok, OstrelAlertComponent::Icon::sad);
            }
            break;
        }
        case websiteItem:
            (void)juce::URL (websiteAddress).launchInDefaultBrowser();
            break;
        default:
        {
            // Any other result is a size item: result 12 gives index 2 of scaling::menuPercents.
            // The range check and the need for a choose callback keep unknown ids and menus shown
            // without sizes from doing anything.
            const int size = result - firstWindowSizeItem;
            if (size >= 0 && size < static_cast<int> (scaling::menuPercents.size()) && windowSize.choose)
                windowSize.choose (static_cast<float> (scaling::menuPercents[static_cast<std::size_t> (size)]) / 100.0f);
            break;
        }
    }
}

void PresetActions::refresh (bool nameChanged)
{
    // Setting nameTicksLeft restarts tick()'s countdown. It also starts at nameRefreshTicks from
    // construction, so a new window's first ticks re-read the name as well.
    if (nameChanged)
        nameTicksLeft = nameRefreshTicks;
    else
        menu.markModified();
}

void PresetActions::tick()
{
    // After a name change the name is set and checkModified runs on three ticks, then tick() does
    // nothing until the next change.
    if (nameTicksLeft <= 0)
        return;
    menu.setCurrentName (processor.programs().currentPresetName());
    menu.checkModified (processor);
    --nameTicksLeft;
}
} // namespace sarvane::window
