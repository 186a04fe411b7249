#include "OstrelOptionMenuTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{
struct Listing
{
    juce::Array<juce::File> subfolders;
    juce::Array<juce::File> files;
};

/** The subfolders and the files matching `wildcard` (patterns separated by semicolons, letter
    case ignored) of `folder`, each sorted by name in natural order. Every entry read counts
    against `budget`, matching or not; reading stops when it is spent. */
Listing listFolder (const juce::File& folder, const juce::StringArray& wildcard, int& examined, int budget)
{
    Listing listing;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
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
    const auto platformPath = withPlatformSeparators (path);
    // Held as the framework spells the folder (no trailing separator), so that the item paths
    // listed below it start with exactly this text.
    root = juce::File::isAbsolutePath (platformPath) ? juce::File (platformPath).getFullPathName() : platformPath;
}

void OstrelOptionMenuTree::setCurrentName (const juce::String& name)
{
    currentName = withPlatformSeparators (name);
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
    if (id < 1 || id > itemCount() || itemPaths[0].isEmpty())
        return;
    currentIndex = id;
    currentName = relativeToRoot (itemPaths[id - 1]);
    setText (itemDisplayNames[id - 1], juce::dontSendNotification);
}

void OstrelOptionMenuTree::setWildcard (const juce::String& pattern) { fileWildcard = pattern; }

juce::String OstrelOptionMenuTree::selectedName() const { return currentName; }

int OstrelOptionMenuTree::selectedIndex() const { return currentIndex; }

juce::String OstrelOptionMenuTree::itemPath (int index) const { return itemPaths[index]; }

juce::String OstrelOptionMenuTree::itemDisplayName (int index) const { return itemDisplayNames[index]; }

void OstrelOptionMenuTree::selectNext() { selectItem (currentIndex == itemCount() ? 1 : currentIndex + 1); }

void OstrelOptionMenuTree::selectPrevious() { selectItem (currentIndex <= 1 ? itemCount() : currentIndex - 1); }

juce::String OstrelOptionMenuTree::selectedPath() const
{
    if (root.isEmpty() || currentName.isEmpty())
        return {};
    return root + juce::File::getSeparatorString() + currentName;
}

juce::String OstrelOptionMenuTree::relativeToRoot (const juce::String& path) const
{
    const auto prefix = root + juce::File::getSeparatorString();
    return root.isNotEmpty() && path.startsWith (prefix) ? path.substring (prefix.length()) : path;
}

bool OstrelOptionMenuTree::rebuildMenu()
{
    menus.clear();
    nextItemId = 1;
    itemPaths.clearQuick();
    itemDisplayNames.clearQuick();
    currentIndex = 0;

    Reading reading;
    if (juce::File::isAbsolutePath (root))
        buildFolder (juce::File (root), 0, reading);
    else
        menus.emplace_back();
    return reading.found;
}

int OstrelOptionMenuTree::buildFolder (const juce::File& folder, int depth, Reading& reading)
{
    // A folder met again (through a link) is listed once: its menu stays empty.
    const bool firstVisit = reading.foldersVisited.insert (canonicalPath (folder)).second;

    juce::PopupMenu menu;
    if (!firstVisit)
    {
        menus.push_back (std::move (menu));
        return static_cast<int> (menus.size()) - 1;
    }

    const auto listing = listFolder (folder, juce::StringArray::fromTokens (fileWildcard, ";", {}), reading.entriesExamined, maxEntriesExamined);
    if (includeSubfolders && depth < maxFolderDepth)
    {
        for (const auto& subfolder : listing.subfolders)
        {
            if (reading.foldersListed >= maxFolders)
                break;
            ++reading.foldersListed;
            const int index = buildFolder (subfolder, depth + 1, reading);
            menu.addSubMenu (subfolder.getFileName(), menus[static_cast<size_t> (index)]);
        }
    }

    {
        const auto current = root + juce::File::getSeparatorString() + currentName;
        for (const auto& file : listing.files)
        {
            if (itemCount() >= maxItems)
                break;
            const auto path = file.getFullPathName();
            const bool isCurrent = currentName.isNotEmpty() && path == current;
            if (isCurrent)
            {
                reading.found = true;
                currentIndex = nextItemId;
            }
            menu.addItem (nextItemId, file.getFileName(), true, isCurrent);
            itemPaths.add (path);
            itemDisplayNames.add (file.getFileNameWithoutExtension());
            ++nextItemId;
        }
    }

    menus.push_back (std::move (menu));
    return static_cast<int> (menus.size()) - 1;
}

void OstrelOptionMenuTree::itemChosen (int id)
{
    if (id < 1 || id > itemCount())
        return;
    currentIndex = id;
    currentName = relativeToRoot (itemPaths[id - 1]);
    if (currentName != previousName)
    {
        const auto chosen = currentName;
        juce::Component::SafePointer<OstrelOptionMenuTree> self (this);
        callChangeListeners();
        // A listener that refused the choice has shown something else meanwhile.
        if (self == nullptr || currentName != chosen)
            return;
        previousName = currentName;
        setText (itemDisplayNames[id - 1], juce::dontSendNotification);
    }
    else
    {
        setText (itemDisplayNames[id - 1], juce::sendNotification);
    }
}

void OstrelOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    rebuildMenu();
    if (menus.empty() || menus.back().getNumItems() == 0)
        return;
    menus.back().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [self = juce::Component::SafePointer<OstrelOptionMenuTree> (this)] (int result)
                                {
                                    if (self != nullptr)
                                        self->itemChosen (result);
                                });
}
