/*
 * Builds a popup menu of the files under a root folder. Each rebuild reads the folder afresh into
 * a new shared Listing of paths, display names and submenus, and marks the item whose path is the
 * root plus the current name. A click rebuilds and shows the popup asynchronously, keeping the
 * Listing it showed, so the answer maps its item id onto that same reading. Choosing an item
 * stores its name relative to the root and calls the change listeners only when the path differs
 * from the one last accepted.
 */
#include "OstrelOptionMenuTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
struct FolderEntries
{
    juce::Array<juce::File> subfolders;
    juce::Array<juce::File> files;
};

/** The subfolders and the files matching `wildcard` (patterns separated by semicolons, letter
    case ignored) of `folder`, each sorted by name in natural order. Every entry read counts
    against `budget`, matching or not; reading stops when it is spent. */
FolderEntries listFolder (const juce::File& folder, const juce::StringArray& wildcard, int& examined, int budget)
{
    FolderEntries listing;
    // Everything is read with "*" and links are not followed; the wildcard is applied below to
    // files only, so subfolders are kept whatever their names.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
        // The count is shared across the whole reading through `examined`, so in a large tree the
        // folders read late list nothing once it is spent.
        if (examined >= budget)
            break;
        ++examined;
        if (entry.isHidden())
            continue;
        const auto file = entry.getFile();
        if (entry.isDirectory())
            listing.subfolders.add (file);
        else if (std::any_of (wildcard.begin(), wildcard.end(), [name = file.getFileName()] (const juce::String& pattern)
                              { return name.matchesWildcard (pattern, true); }))
            listing.files.add (file);
    }
    // Natural order puts "IR 2" before "IR 10".
    const auto byName = [] (const juce::File& a, const juce::File& b)
    { return a.getFileName().compareNatural (b.getFileName()) < 0; };
    std::sort (listing.subfolders.begin(), listing.subfolders.end(), byName);
    std::sort (listing.files.begin(), listing.files.end(), byName);
    return listing;
}

/** The folder's path with every link resolved, or its path as given when it cannot be resolved. */
std::string canonicalPath (const juce::File& folder)
{
    const auto given = folder.getFullPathName().toStdString();
    std::error_code error;
    const auto path = std::filesystem::canonical (std::filesystem::path (given), error);
    // canonical fails on a missing path, for one; the given text then serves as the visited key.
    return error ? given : path.string();
}
} // namespace

OstrelOptionMenuTree::OstrelOptionMenuTree()
    : root (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName())
{
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setEditable (false, false, false);
}

juce::String OstrelOptionMenuTree::withPlatformSeparators (const juce::String& path)
{
#if JUCE_WINDOWS
    return path.replaceCharacter ('/', '\\');
#else
    return path;
#endif
}

juce::String OstrelOptionMenuTree::fileNameWithoutExtension (const juce::String& path)
{
    const auto name = path.fromLastOccurrenceOf (juce::File::getSeparatorString(), false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

void OstrelOptionMenuTree::setRootFolder (const juce::String& path)
{
    // A relative path is kept as text; rebuildMenu then lists nothing for it.
    const auto platformPath = withPlatformSeparators (path);
    // Held as the framework spells the folder (no trailing separator), so that the item paths
    // listed below it start with exactly this text.
    root = juce::File::isAbsolutePath (platformPath) ? juce::File (platformPath).getFullPathName() : platformPath;
}

void OstrelOptionMenuTree::setCurrentName (const juce::String& name)
{
    currentName = withPlatformSeparators (name);
    // A found name shows its display name (currentIndex is 1-based, the arrays 0-based); otherwise
    // the bare name without extension is shown.
    if (rebuildMenu())
        setText (itemDisplayName (currentIndex - 1), juce::dontSendNotification);
    else
        showNameNotFound (currentName);
}

void OstrelOptionMenuTree::showNameNotFound (const juce::String& name)
{
    setText (fileNameWithoutExtension (name), juce::dontSendNotification);
}

void OstrelOptionMenuTree::selectItem (int id)
{
    // Ids are 1-based; a listing whose first path is empty counts as having nothing to choose.
    if (id < 1 || id > itemCount() || listing->paths[0].isEmpty())
        return;
    currentIndex = id;
    currentName = relativeToRoot (listing->paths[id - 1]);
    setText (listing->displayNames[id - 1], juce::dontSendNotification);
}

void OstrelOptionMenuTree::setWildcard (const juce::String& pattern) { fileWildcard = pattern; }

juce::String OstrelOptionMenuTree::selectedName() const { return currentName; }

int OstrelOptionMenuTree::selectedIndex() const { return currentIndex; }

juce::String OstrelOptionMenuTree::itemPath (int index) const { return listing->paths[index]; }

juce::String OstrelOptionMenuTree::itemDisplayName (int index) const { return listing->displayNames[index]; }

// Stepping wraps: with three items, next from 3 gives 1 and previous from 1 gives 3. With no items
// both give ids that selectItem ignores.
void OstrelOptionMenuTree::selectNext() { selectItem (currentIndex == itemCount() ? 1 : currentIndex + 1); }

void OstrelOptionMenuTree::selectPrevious() { selectItem (currentIndex <= 1 ? itemCount() : currentIndex - 1); }

juce::String OstrelOptionMenuTree::selectedPath() const
{
    // Otherwise root, separator and name: root "/irs" and name "a.wav" give "/irs/a.wav".
    if (root.isEmpty() || currentName.isEmpty())
        return {};
    return root + juce::File::getSeparatorString() + currentName;
}

juce::String OstrelOptionMenuTree::relativeToRoot (const juce::String& path) const
{
    const auto prefix = root + juce::File::getSeparatorString();
    // Only a path under the root is shortened: with root "/irs", "/irs/x/a.wav" becomes "x/a.wav"
    // and "/other/a.wav" stays whole.
    return root.isNotEmpty() && path.startsWith (prefix) ? path.substring (prefix.length()) : path;
}

bool OstrelOptionMenuTree::rebuildMenu()
{
    // A new reading each time: a popup still open keeps the one it shows.
    auto next = std::make_shared<Listing>();
    next->root = root;
    // The index stays 0 unless this reading meets the current name.
    currentIndex = 0;

    Reading reading;
    // A relative root gets one empty menu, so menus.back() still exists for the popup check.
    if (juce::File::isAbsolutePath (root))
        buildFolder (juce::File (root), 0, reading, *next);
    else
        next->menus.emplace_back();
    listing = std::move (next);
    return reading.found;
}

int OstrelOptionMenuTree::buildFolder (const juce::File& folder, int depth, Reading& reading, Listing& into)
{
    auto& menus = into.menus;
    // A folder met again (through a link) is listed once: its menu stays empty.
    const bool firstVisit = reading.foldersVisited.insert (canonicalPath (folder)).second;

    juce::PopupMenu menu;
    if (!firstVisit)
    {
        menus.push_back (std::move (menu));
        return static_cast<int> (menus.size()) - 1;
    }

    const auto entries = listFolder (folder, juce::StringArray::fromTokens (fileWildcard, ";", {}), reading.entriesExamined, maxEntriesExamined);
    // Subfolders are read before files and depth-first, each child's menu pushed before its
    // parent's, so the root folder's menu always ends up last in menus.
    if (includeSubfolders && depth < maxFolderDepth)
    {
        for (const auto& subfolder : entries.subfolders)
        {
            // maxFolders counts subfolders over the whole reading, not per folder.
            if (reading.foldersListed >= maxFolders)
                break;
            ++reading.foldersListed;
            const int index = buildFolder (subfolder, depth + 1, reading, into);
            menu.addSubMenu (subfolder.getFileName(), menus[static_cast<size_t> (index)]);
        }
    }

    {
        // Matching is by full path text, so a current name relative to the root, such as
        // "x/a.wav", also marks a file inside a listed subfolder.
        const auto current = root + juce::File::getSeparatorString() + currentName;
        for (const auto& file : entries.files)
        {
            // maxItems caps the items over all folders; an item's id is always its index in paths
            // plus 1.
            if (into.paths.size() >= maxItems)
                break;
            const int id = into.paths.size() + 1;
            const auto path = file.getFullPathName();
            const bool isCurrent = currentName.isNotEmpty() && path == current;
            if (isCurrent)
            {
                reading.found = true;
                currentIndex = id;
            }
            menu.addItem (id, file.getFileName(), true, isCurrent);
            into.paths.add (path);
            into.displayNames.add (file.getFileNameWithoutExtension());
        }
    }

    menus.push_back (std::move (menu));
    return static_cast<int> (menus.size()) - 1;
}

void OstrelOptionMenuTree::itemChosen (int id)
{
    if (id < 1 || id > itemCount())
        return;
    // The reading stays alive while the listeners run, whatever they re-read.
    const auto chosenFrom = listing;
    const auto& path = chosenFrom->paths[id - 1];
    const auto& name = chosenFrom->displayNames[id - 1];
    currentIndex = id;
    currentName = relativeToRoot (path);
    // Choosing again the path last accepted sends only the label's own notification, not the
    // change listeners.
    if (path != previousPath)
    {
        const auto chosen = currentName;
        juce::Component::SafePointer<OstrelOptionMenuTree> self (this);
        callChangeListeners();
        // A listener that refused the choice has shown something else meanwhile.
        if (self == nullptr || currentName != chosen)
            return;
        // previousPath moves only on an accepted choice, so a refused path counts as new when
        // chosen again.
        previousPath = path;
        setText (name, juce::dontSendNotification);
    }
    else
    {
        setText (name, juce::sendNotification);
    }
}

std::shared_ptr<const OstrelOptionMenuTree::Listing> OstrelOptionMenuTree::readForPopup()
{
    rebuildMenu();
    // No popup opens when the top menu is empty: a relative root, or a folder with no matching
    // files and no subfolders.
    if (listing->menus.empty() || listing->menus.back().getNumItems() == 0)
        return nullptr;
    return listing;
}

void OstrelOptionMenuTree::popupAnswered (int id, const std::shared_ptr<const Listing>& shown)
{
    if (shown == nullptr || id < 1 || id > shown->paths.size())
        return;
    // The answer is applied to the reading the popup showed, with its root, because a rebuild may
    // have replaced listing while the popup was open.
    listing = shown;
    root = shown->root;
    itemChosen (id);
}

void OstrelOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    const auto shown = readForPopup();
    if (shown == nullptr)
        return;
    auto menu = shown->menus.back();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [self = juce::Component::SafePointer<OstrelOptionMenuTree> (this), shown] (int result)
                        {
                            // The menu may be gone when the popup closes; the answer is then
                            // dropped.
                            if (self != nullptr)
                                self->popupAnswered (result, shown);
                        });
}
