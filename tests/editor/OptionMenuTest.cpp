// The option menus read from folders made here, the preset menu loading and saving through a
// processor, and the combo box's look.
#include <editor/ComboBoxCustom.h>
#include <editor/OstrelIrMenu.h>
#include <editor/OstrelSarvanePresetMenu.h>
#include <plugin/PluginProcessor.h>
#include <tests/support/ScopedFifo.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using sarvane::testing::TemporaryFolder;

/** The preset folder of the edge case: "Clean" and "Drive" with two presets each, one preset at
    the top, and a file the wildcard leaves out. */
void makePresetFolder (const TemporaryFolder& t)
{
    // Six files, of which the five ending in .osp match the wildcard the tests set; notes.txt
    // exists so that leaving it out can be checked.
    for (const auto* name : { "Clean/Bright.osp", "Clean/Warm.osp", "Drive/Crunch.osp", "Drive/Lead.osp", "Top.osp", "notes.txt" })
        t.file (name);
}

// A flattened view of one menu entry, comparable with == so that a whole menu level can be checked
// against an expected vector.
struct Entry
{
    juce::String text;
    int id; // 0 for a submenu
    bool ticked;
    bool operator== (const Entry&) const = default;
};

// GoogleTest calls this to print an Entry when an EXPECT_EQ on Entry vectors fails.
void PrintTo (const Entry& e, std::ostream* os) { *os << "{" << e.text << ", " << e.id << (e.ticked ? ", ticked}" : "}"); }

// Walks only the given level: submenus appear as single entries and their items are not followed.
std::vector<Entry> entries (const juce::PopupMenu& menu)
{
    std::vector<Entry> result;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        result.push_back ({ item.text, item.subMenu != nullptr ? 0 : item.itemID, item.isTicked });
    }
    return result;
}

// Returns the entries of the first submenu with that text, or an empty vector when there is none,
// so an empty result cannot tell a missing submenu from an empty one.
std::vector<Entry> submenuEntries (const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == name && it.getItem().subMenu != nullptr)
            return entries (*it.getItem().subMenu);
    return {};
}

// Records the label's text at the moment of each notification, which lets a test see whether
// listeners heard before or after the text changed.
struct TextChanges final : juce::Label::Listener
{
    void labelTextChanged (juce::Label* label) override { seen.add (label->getText()); }
    juce::StringArray seen;
};

// Every preset-menu test reads the temporary folder with the .osp wildcard.
std::unique_ptr<OstrelSarvanePresetMenu> presetMenuOn (const TemporaryFolder& t)
{
    auto menu = std::make_unique<OstrelSarvanePresetMenu>();
    menu->setRootFolder (t.folder.getFullPathName());
    menu->setWildcard ("*.osp");
    return menu;
}
} // namespace

// Menu ids start at 1 and go to subfolder files first, so Top.osp at the top level gets 5.
// itemPath and itemDisplayName take zero-based indexes, and the out-of-range index 5 yields an
// empty path.
TEST (OstrelOptionMenuTreeTest, SubfoldersComeFirstAndTheirFilesTakeTheFirstIds)
{
    TemporaryFolder t;
    makePresetFolder (t);
    OstrelOptionMenuTree menu;
    menu.setRootFolder (t.folder.getFullPathName());
    menu.setWildcard ("*.osp");
    EXPECT_FALSE (menu.rebuildMenu());

    ASSERT_EQ (menu.itemCount(), 5);
    // Three menus: the top level plus the Clean and Drive submenus.
    EXPECT_EQ (menu.menuCount(), 3);
    const auto sep = juce::File::getSeparatorString();
    const juce::String paths[] = { "Clean" + sep + "Bright.osp", "Clean" + sep + "Warm.osp", "Drive" + sep + "Crunch.osp", "Drive" + sep + "Lead.osp", "Top.osp" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (menu.itemPath (i), t.folder.getFullPathName() + sep + paths[i]);
    // Display names drop the extension, while the menu entry text keeps it.
    EXPECT_EQ (menu.itemDisplayName (2), "Crunch");
    EXPECT_EQ (menu.itemPath (5), "");

    ASSERT_NE (menu.topLevelMenu(), nullptr);
    const std::vector<Entry> top = { { "Clean", 0, false }, { "Drive", 0, false }, { "Top.osp", 5, false } };
    EXPECT_EQ (entries (*menu.topLevelMenu()), top);
    const std::vector<Entry> drive = { { "Crunch.osp", 3, false }, { "Lead.osp", 4, false } };
    EXPECT_EQ (submenuEntries (*menu.topLevelMenu(), "Drive"), drive);
}

TEST (OstrelOptionMenuTreeTest, TheCurrentItemIsTickedAndStepsWrapAround)
{
    TemporaryFolder t;
    makePresetFolder (t);
    OstrelOptionMenuTree menu;
    menu.setRootFolder (t.folder.getFullPathName() + "/"); // a trailing separator changes nothing
    menu.setWildcard ("*.osp");
    menu.setCurrentName ("Drive/Lead.osp");
    // selectedIndex is the 1-based menu id, so Drive/Lead.osp is 4.
    EXPECT_EQ (menu.selectedIndex(), 4);
    EXPECT_EQ (menu.getText(), "Lead");
    EXPECT_EQ (menu.selectedPath(), t.folder.getChildFile ("Drive/Lead.osp").getFullPathName());
    const std::vector<Entry> drive = { { "Crunch.osp", 3, false }, { "Lead.osp", 4, true } };
    EXPECT_EQ (submenuEntries (*menu.topLevelMenu(), "Drive"), drive);

    struct Step
    {
        bool next;
        int index;
        const char* name;
    };
    // Next from 4 reaches 5, next from 5 wraps to 1, previous from 1 wraps to 5, and previous from
    // 5 returns to 4.
    for (const auto& s : { Step{ true, 5, "Top" }, Step{ true, 1, "Bright" }, Step{ false, 5, "Top" }, Step{ false, 4, "Lead" } })
    {
        if (s.next)
            menu.selectNext();
        else
            menu.selectPrevious();
        EXPECT_EQ (menu.selectedIndex(), s.index);
        EXPECT_EQ (menu.getText(), s.name);
    }
    // setCurrentName was given a forward slash, but the selected name comes back with the platform
    // separator.
    EXPECT_EQ (menu.selectedName(), "Drive" + juce::File::getSeparatorString() + "Lead.osp");

    // A name the folder does not hold: no current item, the file name shown; steps start at the ends.
    menu.setCurrentName ("Gone/Old.osp");
    // Index 0 stands for no current item; previous from there goes to the last id, 5.
    EXPECT_EQ (menu.selectedIndex(), 0);
    EXPECT_EQ (menu.getText(), "Old");
    menu.selectPrevious();
    EXPECT_EQ (menu.selectedIndex(), 5);

    // Items out of range are ignored.
    menu.selectItem (6);
    // Valid ids are 1 to 5, so both calls leave id 5 selected.
    menu.selectItem (0);
    EXPECT_EQ (menu.selectedIndex(), 5);
}

TEST (OstrelOptionMenuTreeTest, ALinkLoopIsListedOnceAndMissingFoldersListNothing)
{
    TemporaryFolder t;
    makePresetFolder (t);
    // Clean/Loop leads back to the top folder, Again to Drive: neither lists anything twice.
    if (!t.folder.createSymbolicLink (t.folder.getChildFile ("Clean/Loop"), false))
        GTEST_SKIP() << "this file system makes no symbolic links here (Windows without the privilege, Wine)";
    ASSERT_TRUE (t.folder.getChildFile ("Drive").createSymbolicLink (t.folder.getChildFile ("Again"), false));
    OstrelOptionMenuTree menu;
    menu.setRootFolder (t.folder.getFullPathName());
    menu.setWildcard ("*.osp");
    menu.rebuildMenu();
    // Still five items: neither link adds a copy.
    EXPECT_EQ (menu.itemCount(), 5);
    // Folders in name order: Again (the link) lists Drive's presets, Drive itself is then a repeat.
    EXPECT_EQ (submenuEntries (*menu.topLevelMenu(), "Again").size(), 2u);
    EXPECT_TRUE (submenuEntries (*menu.topLevelMenu(), "Drive").empty());
    // Loop is still listed as a submenu entry, and Clean's files take ids 3 and 4 because Again's
    // two presets came first with ids 1 and 2.
    const std::vector<Entry> clean = { { "Loop", 0, false }, { "Bright.osp", 3, false }, { "Warm.osp", 4, false } };
    EXPECT_EQ (submenuEntries (*menu.topLevelMenu(), "Clean"), clean);

    menu.setRootFolder (t.folder.getChildFile ("Missing").getFullPathName());
    menu.rebuildMenu();
    EXPECT_EQ (menu.itemCount(), 0);
    // A missing folder gives an empty but non-null top-level menu.
    ASSERT_NE (menu.topLevelMenu(), nullptr);
    EXPECT_EQ (menu.topLevelMenu()->getNumItems(), 0);

    // A relative root is not read either.
    menu.setRootFolder ("relative/folder");
    menu.rebuildMenu();
    EXPECT_EQ (menu.itemCount(), 0);
}

TEST (OstrelOptionMenuTreeTest, DepthAndItemCountAreCapped)
{
    TemporaryFolder t;
    // One preset at each of twelve levels: the top folder and eight levels below it are listed.
    juce::String path;
    // Each level gets one preset and a deeper "sub" folder, so preset k lies k folders below the
    // top.
    for (int level = 0; level < 12; ++level)
    {
        t.file (path + "level" + juce::String (level) + ".osp");
        path += "sub/";
    }
    OstrelOptionMenuTree deep;
    deep.setRootFolder (t.folder.getFullPathName());
    deep.setWildcard ("*.osp");
    deep.rebuildMenu();
    // Only levels 0 to maxFolderDepth are read, one preset each.
    EXPECT_EQ (deep.itemCount(), OstrelOptionMenuTree::maxFolderDepth + 1);

    TemporaryFolder wide;
    for (int i = 0; i < OstrelOptionMenuTree::maxItems + 50; ++i)
        wide.folder.getChildFile ("p" + juce::String (i) + ".osp").create();
    OstrelOptionMenuTree many;
    many.setRootFolder (wide.folder.getFullPathName());
    many.setWildcard ("*.osp");
    many.rebuildMenu();
    // The 50 surplus files are dropped, and every kept item sits on the top level.
    EXPECT_EQ (many.itemCount(), OstrelOptionMenuTree::maxItems);
    EXPECT_EQ (many.topLevelMenu()->getNumItems(), OstrelOptionMenuTree::maxItems);
    EXPECT_EQ (many.itemDisplayName (0), "p0") << "natural order";
    // Natural order puts p10 at index 10; plain text order would put it right after p1.
    EXPECT_EQ (many.itemDisplayName (10), "p10");
}

TEST (OstrelOptionMenuTreeTest, APopupAnswersWithTheEntriesItShowed)
{
    TemporaryFolder t;
    makePresetFolder (t);
    OstrelOptionMenuTree menu;
    menu.setRootFolder (t.folder.getFullPathName());
    menu.setWildcard ("*.osp");
    TextChanges changes;
    menu.addListener (&changes);
    const auto sep = juce::File::getSeparatorString();

    // readForPopup returns a reading that outlives later re-reads; paths is zero-based, so
    // paths[3] is the item shown with id 4.
    const auto shown = menu.readForPopup();
    ASSERT_NE (shown, nullptr);
    ASSERT_EQ (shown->paths[3], t.folder.getChildFile ("Drive/Lead.osp").getFullPathName());

    // While the popup is open the folder gains a file that takes the first id and the menu
    // re-reads it; the answer still means the entry shown under its id.
    t.file ("Acoustic/First.osp");
    // setCurrentName re-reads the folder: Acoustic/First.osp now takes id 1 and shifts the rest,
    // so live index 3 is Crunch.
    menu.setCurrentName ("Top.osp");
    ASSERT_EQ (menu.itemPath (3), t.folder.getChildFile ("Drive/Crunch.osp").getFullPathName());
    menu.popupAnswered (0, shown); // dismissed: nothing changes
    EXPECT_EQ (menu.selectedName(), "Top.osp");
    // Id 4 is resolved through the shown reading, giving Lead rather than the live reading's
    // Crunch.
    menu.popupAnswered (4, shown);
    EXPECT_EQ (menu.selectedName(), "Drive" + sep + "Lead.osp");
    EXPECT_EQ (menu.selectedPath(), t.folder.getChildFile ("Drive/Lead.osp").getFullPathName());
    EXPECT_EQ (menu.getText(), "Lead");
    // Only the accepted answer notified the listener; the dismissal did not.
    EXPECT_EQ (changes.seen.size(), 1);

    // The shown reading is the menu's own again: the steps go on from it.
    menu.selectNext();
    EXPECT_EQ (menu.getText(), "Top");
    menu.removeListener (&changes);
}

TEST (OstrelIrMenuTest, APopupAnswerKeepsTheFolderItShowed)
{
    TemporaryFolder first, second;
    first.file ("a.wav");
    first.file ("b.wav");
    second.file ("c.wav");
    OstrelIrMenu menu;
    menu.setWildcard ("*.wav");
    menu.showIrPath (first.folder.getChildFile ("a.wav").getFullPathName());
    const auto shown = menu.readForPopup();
    ASSERT_NE (shown, nullptr);

    // A program change shows another folder's response while the popup is open.
    menu.showIrPath (second.folder.getChildFile ("c.wav").getFullPathName());
    // Id 2 is looked up in the first folder's reading, giving b.wav although the live menu now
    // lists the second folder.
    menu.popupAnswered (2, shown);
    EXPECT_EQ (menu.selectedPath(), first.folder.getChildFile ("b.wav").getFullPathName());
    EXPECT_EQ (menu.getText(), "b");
}

TEST (OstrelSarvanePresetMenuTest, TheModifiedMarkAndChoosingTheCurrentPresetAgain)
{
    TemporaryFolder t;
    makePresetFolder (t);
    auto menu = presetMenuOn (t);
    TextChanges changes;
    menu->addListener (&changes);

    // A name not found in the folder is shown with an asterisk and counts as modified.
    menu->setCurrentName ("Unsaved.osp");
    EXPECT_EQ (menu->getText(), "Unsaved*");
    EXPECT_TRUE (menu->isModified());
    menu->setCurrentName ("Top.osp");
    EXPECT_EQ (menu->getText(), "Top");
    EXPECT_FALSE (menu->isModified());
    menu->markModified();
    menu->markModified();
    EXPECT_EQ (menu->getText(), "Top*") << "one asterisk at most";
    // Neither setCurrentName nor markModified notifies listeners.
    EXPECT_TRUE (changes.seen.isEmpty());

    // A new choice notifies the listeners once.
    menu->itemChosen (3);
    EXPECT_EQ (changes.seen, juce::StringArray ({ "Top*" })) << "notified before the label changes";
    EXPECT_EQ (menu->getText(), "Crunch");
    EXPECT_EQ (menu->selectedName(), "Drive" + juce::File::getSeparatorString() + "Crunch.osp");
    EXPECT_FALSE (menu->isModified());

    // The current preset again: only a marked label changes, and then the listeners hear of it.
    menu->itemChosen (3);
    // Choosing the unmarked current preset again changes nothing and notifies no one.
    EXPECT_EQ (changes.seen.size(), 1);
    menu->markModified();
    menu->itemChosen (3);
    EXPECT_EQ (changes.seen, juce::StringArray ({ "Top*", "Crunch" }));
    EXPECT_FALSE (menu->isModified());

    menu->itemChosen (0); // the popup dismissed
    // Id 9 exceeds the five items and is ignored.
    menu->itemChosen (9);
    EXPECT_EQ (changes.seen.size(), 2);
    menu->removeListener (&changes);
}

TEST (OstrelSarvanePresetMenuTest, SavesAndLoadsInsideTheFolderOnly)
{
    TemporaryFolder t;
    makePresetFolder (t);
    auto menu = presetMenuOn (t);
    TubenwerkSarvaneAudioProcessor processor;

    // Names are relative to the root folder, and a successful save makes the saved file the
    // current item.
    ASSERT_TRUE (menu->savePreset (processor, "Drive/Mine.osp"));
    EXPECT_TRUE (t.folder.getChildFile ("Drive/Mine.osp").existsAsFile());
    EXPECT_EQ (menu->getText(), "Mine");
    EXPECT_EQ (menu->selectedName(), "Drive" + juce::File::getSeparatorString() + "Mine.osp");
    // loadPreset reports 1 for a loaded preset and 0 otherwise; an absolute path inside the root
    // is also accepted.
    EXPECT_EQ (menu->loadPreset (processor, "Drive/Mine.osp"), 1);
    EXPECT_EQ (menu->loadPreset (processor, t.folder.getChildFile ("Drive/Mine.osp").getFullPathName()), 1);
    EXPECT_EQ (menu->loadPreset (processor, "Drive/Missing.osp"), 0);
    EXPECT_EQ (menu->loadPreset (processor, "Drive"), 0) << "a folder is no preset";

    // Names from outside documents that lead out of the folder write and read nothing.
    const auto outside = t.folder.getParentDirectory().getChildFile ("sarvane-escaped.osp");
    outside.deleteFile();
    // Parent steps, a bare .. and an empty name are each refused for both saving and loading.
    for (const auto* name : { "../sarvane-escaped.osp", "Drive/../../sarvane-escaped.osp", "..", "" })
    {
        EXPECT_FALSE (menu->savePreset (processor, name)) << name;
        EXPECT_EQ (menu->loadPreset (processor, name), 0) << name;
    }
    EXPECT_FALSE (menu->savePreset (processor, outside.getFullPathName()));
    EXPECT_FALSE (outside.exists());
    // Failed saves leave the current item as it was.
    EXPECT_EQ (menu->selectedName(), "Drive" + juce::File::getSeparatorString() + "Mine.osp");
}

TEST (OstrelSarvanePresetMenuTest, CheckModifiedComparesTheFileWithTheActiveChannel)
{
    TemporaryFolder t;
    auto menu = presetMenuOn (t);
    TubenwerkSarvaneAudioProcessor processor;
    // Right after saving, the file matches the processor's state, so the check adds no mark.
    ASSERT_TRUE (menu->savePreset (processor, "Mine.osp"));
    menu->checkModified (processor);
    EXPECT_EQ (menu->getText(), "Mine");

    // Moving ampGain to the far side of 0.5 gives a different value whatever it started at.
    processor.setParameterNotifyingHost (sarvane::param::ampGain, processor.getParameter (sarvane::param::ampGain) < 0.5f ? 0.9f : 0.1f);
    menu->checkModified (processor);
    EXPECT_EQ (menu->getText(), "Mine*");

    // A file that is no preset document, and a file that has gone, mark nothing.
    menu->setCurrentName ("Mine.osp");
    t.file ("Mine.osp", "<!DOCTYPE x [<!ENTITY a \"b\">]><ostrelPatch/>");
    menu->checkModified (processor);
    EXPECT_EQ (menu->getText(), "Mine");
    t.folder.getChildFile ("Mine.osp").deleteFile();
    menu->checkModified (processor);
    EXPECT_EQ (menu->getText(), "Mine");
}

#if !defined(_WIN32)
TEST (OstrelSarvanePresetMenuTest, APipeNamedLikeAPresetIsRefusedWithoutWaiting)
{
    // A preset pack unpacked from an archive can bring one; opening it would wait for a writer.
    TemporaryFolder t;
    makePresetFolder (t);
    // The FIFO sits under Drive, where a preset file would be.
    const sarvane::testing::ScopedFifo fifo (t.folder.getChildFile ("Drive/Pipe.osp"));
    ASSERT_TRUE (fifo.made);
    auto menu = presetMenuOn (t);
    TubenwerkSarvaneAudioProcessor processor;
    const auto before = processor.programs().channelSettings (0, 0).values;

    int status = -1;
    // returnsWithin fails if the calls block, as opening a FIFO for reading with no writer would.
    EXPECT_TRUE (fifo.returnsWithin ([&]
                                     {
                                         menu->setCurrentName ("Drive/Pipe.osp");
                                         menu->checkModified (processor);
                                         status = menu->loadPreset (processor, "Drive/Pipe.osp"); }));
    EXPECT_EQ (menu->getText(), "Pipe") << "listed, and not marked: it holds no preset that differs";
    EXPECT_EQ (status, 0) << "not a preset";
    // The refused load leaves the channel 0, 0 settings as they were.
    EXPECT_EQ (processor.programs().channelSettings (0, 0).values, before);
}
#endif

TEST (OstrelIrMenuTest, ShowsThePlaceholderTheFileOrItsNameGreyed)
{
    TemporaryFolder t;
    t.file ("Cab A.wav");
    t.file ("Cab B.wav");
    t.file ("readme.txt");
    t.file ("Sub/Cab C.wav");
    OstrelIrMenu menu;
    menu.setWildcard ("*.wav");
    const auto colour = [&menu]
    { return menu.findColour (juce::Label::textColourId).getARGB(); };

    // An empty path shows the placeholder in grey, 0xFF555555, with no selected path.
    menu.showIrPath ({});
    EXPECT_EQ (menu.getText(), "(Load Impulse Response...)");
    EXPECT_EQ (colour(), 0xFF555555u);
    EXPECT_EQ (menu.selectedPath(), "");

    menu.showIrPath (t.folder.getChildFile ("Cab B.wav").getFullPathName());
    EXPECT_EQ (menu.getText(), "Cab B");
    EXPECT_EQ (colour(), 0xFFFFFFFFu);
    // readme.txt and Sub/Cab C.wav are not listed.
    EXPECT_EQ (menu.itemCount(), 2) << "no subfolders, WAV files only";
    // Cab B is id 2, after Cab A.
    EXPECT_EQ (menu.selectedIndex(), 2);
    EXPECT_EQ (menu.menuCount(), 1);

    // A file missing from the folder still shows its name, greyed, with no selected item.
    menu.showIrPath (t.folder.getChildFile ("Deleted.wav").getFullPathName());
    EXPECT_EQ (menu.getText(), "Deleted");
    EXPECT_EQ (colour(), 0xFF555555u);
    EXPECT_EQ (menu.selectedIndex(), 0);
}

namespace
{
// Records the selected id at each notification.
struct SelectionChanges final : ComboBoxCustom::Listener
{
    void comboBoxChanged (ComboBoxCustom* box) override { ids.push_back (box->getSelectedId()); }
    std::vector<int> ids;
};

// The first Label child is taken as the box's text label.
juce::Label* textLabelOf (juce::Component& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

TEST (ComboBoxCustomTest, PlainLookFontAndItemHeights)
{
    // The font is 0.85 × height up to 13: 15 gives 12.75 and 10 gives 8.5, but 18 gives 13 rather
    // than 15.3.
    const std::pair<int, float> fonts[] = { { 15, 12.75f }, { 18, 13.0f }, { 10, 8.5f } };
    for (const auto& [height, font] : fonts)
    {
        ComboBoxCustom box;
        box.setBounds (0, 0, 80, height);
        auto* label = textLabelOf (box);
        ASSERT_NE (label, nullptr);
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), font) << height;
        EXPECT_EQ (label->getBounds(), box.getLocalBounds()) << height;
    }
    // Item heights are held within 12 … 24: 8 rises to 12, and 40 falls to 24.
    EXPECT_EQ (ComboBoxCustom::itemHeightFor (8), 12);
    EXPECT_EQ (ComboBoxCustom::itemHeightFor (18), 18);
    EXPECT_EQ (ComboBoxCustom::itemHeightFor (40), 24);

    // Background with a one-pixel outline, and no arrow at the right.
    ComboBoxCustom box;
    box.setBounds (0, 0, 80, 18);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::black);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    const auto snapshot = box.createComponentSnapshot (box.getLocalBounds());
    // Row 9 is at mid-height, and both end columns show the outline.
    EXPECT_EQ (snapshot.getPixelAt (0, 9), juce::Colours::red);
    EXPECT_EQ (snapshot.getPixelAt (79, 9), juce::Colours::red);
    // Columns 50 to 78 stay black, where an arrow would otherwise be drawn.
    for (int x = 50; x < 79; ++x)
        EXPECT_EQ (snapshot.getPixelAt (x, 9), juce::Colours::black) << x;
}

TEST (ComboBoxCustomTest, ItsListenersHearOfEverySelectionChange)
{
    ComboBoxCustom box;
    box.addItemList ({ "Mono", "Stereo", "Dual" }, 1);
    SelectionChanges changes;
    box.addListener (&changes);
    // The repeated id 2 is not heard, and the silent change to 3 is not heard either. Index 0 is
    // id 1 because the item list started at id 1.
    box.setSelectedId (2, juce::sendNotificationSync);
    box.setSelectedId (2, juce::sendNotificationSync);
    box.setSelectedId (3, juce::dontSendNotification);
    box.setSelectedItemIndex (0, juce::sendNotificationSync);
    EXPECT_EQ (changes.ids, (std::vector<int>{ 2, 1 }));
    EXPECT_EQ (box.getText(), "Mono");
    box.removeListener (&changes);
}
