#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

/** A label that opens a popup menu of the files in a folder when clicked: one submenu per
    subfolder (when subfolders are included), every file matching the wildcard an item. Items are
    numbered from 1, depth first: the files of a subfolder get their ids before the files of the
    folder that holds it. The menu is read from disk on every click and every time the current name
    is set; nothing is cached and no folder is watched. A popup answers with the entries it showed:
    it holds the reading it was opened with, and the chosen id is resolved in that reading, however
    the folder or the menu's own reading have changed while it was open.

    The folder is the user's: whatever it holds, listing it neither hangs nor fails. Subfolders
    deeper than maxFolderDepth, subfolders beyond maxFolders, files beyond maxItems and entries
    beyond maxEntriesExamined are left out, a folder reached a second time (through a symbolic
    link, a loop among them included) is listed once, and a folder that cannot be read lists
    nothing. Entries are listed by name in natural order, as a file manager shows them.

    Paths are joined with the platform's separator. Message thread. */
class OstrelOptionMenuTree : public juce::Label
{
public:
    /** Subfolder levels listed below the root folder. */
    static constexpr int maxFolderDepth = 8;
    /** Files listed in one menu tree. */
    static constexpr int maxItems = 4096;
    /** Subfolders (submenus) listed in one menu tree. */
    static constexpr int maxFolders = 256;
    /** Folder entries read in one rebuild, matching or not; bounds the time a huge folder costs. */
    static constexpr int maxEntriesExamined = 65536;

    OstrelOptionMenuTree();

    /** The folder listed; an empty or relative path lists nothing. */
    virtual void setRootFolder (const juce::String& path);

    /** Makes `name` (a path relative to the root folder) current, re-reads the folder and shows
        the item's name, or the file name without extension when the folder does not hold it.
        Listeners are not notified. */
    virtual void setCurrentName (const juce::String& name);

    /** Makes item `id` of the last reading current and shows its name; ignored for an id outside
        the items. Listeners are not notified. */
    virtual void selectItem (int id);

    virtual void setWildcard (const juce::String& pattern);
    virtual juce::String selectedName() const;
    virtual int selectedIndex() const;

    /** Full path and display name (file name without extension) of the item at zero-based
        position `index`, or empty. */
    virtual juce::String itemPath (int index) const;
    virtual juce::String itemDisplayName (int index) const;

    /** The next item, after the last the first. */
    virtual void selectNext();
    /** The previous item, before the first the last. */
    virtual void selectPrevious();

    /** The root folder joined with the current name, or empty when either is empty. */
    juce::String selectedPath() const;

    /** Re-reads the folder; true when the current name was among the files listed. */
    bool rebuildMenu();

    /** One reading of the folder: the root it was read from, the menus (the top folder's last) and
        the files, item id k being entry k − 1. */
    struct Listing
    {
        juce::String root;
        std::vector<juce::PopupMenu> menus;
        juce::StringArray paths;
        juce::StringArray displayNames;
    };

    /** Re-reads the folder for a popup: the reading it shows, or null when it lists nothing. */
    std::shared_ptr<const Listing> readForPopup();

    /** The popup's answer: item `id` of the reading `shown` that it showed (0 when dismissed).
        That reading becomes the menu's own again, with its root, and the item is chosen as by
        itemChosen: the file chosen is the one the user saw. */
    void popupAnswered (int id, const std::shared_ptr<const Listing>& shown);

    /** What a choice in the popup does; the popup's callback calls it with the chosen id (0 when
        it was dismissed). A new choice notifies the listeners at once (they read selectedName or
        selectedPath), then shows the item's name unless a listener has made another name current
        meanwhile (a refused choice); choosing the current item again shows its name with
        notification, which reaches them only when the text shown changes. */
    virtual void itemChosen (int id);

    juce::String rootFolder() const { return root; }
    juce::String wildcard() const { return fileWildcard; }
    int itemCount() const noexcept { return listing->paths.size(); }
    int menuCount() const noexcept { return static_cast<int> (listing->menus.size()); }

    /** The menu of the last reading's top folder; null before the first reading. */
    const juce::PopupMenu* topLevelMenu() const { return listing->menus.empty() ? nullptr : &listing->menus.back(); }

    /** Re-reads the folder and opens the menu below the label, unless it lists nothing; its answer
        goes to popupAnswered with the reading it showed. */
    void mouseDown (const juce::MouseEvent& event) override;

    /** The name of the file or folder at the end of `path`, without its extension. */
    static juce::String fileNameWithoutExtension (const juce::String& path);

    /** `path` with the other platform's separator replaced by this one's (nothing changes where
        the backslash is an ordinary file-name character). */
    static juce::String withPlatformSeparators (const juce::String& path);

protected:
    /** `path` relative to the root folder when it lies below it, else unchanged. */
    juce::String relativeToRoot (const juce::String& path) const;

    /** The label text for a current name that is not in the listing. */
    virtual void showNameNotFound (const juce::String& name);

    bool includeSubfolders = true;
    juce::String currentName;
    int currentIndex = 0;

private:
    struct Reading
    {
        bool found = false;
        int foldersListed = 0;
        int entriesExamined = 0;
        std::set<std::string> foldersVisited;
    };

    /** Lists one folder (its subfolders first) into `into` and returns the index of its menu. */
    int buildFolder (const juce::File& folder, int depth, Reading& reading, Listing& into);

    std::shared_ptr<const Listing> listing = std::make_shared<const Listing>();
    /** The full path of the last item chosen from the popup. */
    juce::String previousPath;
    juce::String root;
    juce::String fileWildcard{ "*" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelOptionMenuTree)
};
