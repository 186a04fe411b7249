// Preset files on disk: only regular files are opened for reading; a save replaces the file only
// when complete, writes through links and keeps the file's permissions.
#include <presets/PresetDocument.h>
#include <presets/PresetFiles.h>
#include <tests/support/ScopedFifo.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace sarvane;
using sarvane::testing::TemporaryFolder;

// Checks that readFileStart reads at most the requested number of bytes and that openRegularFile
// gives a seekable stream, then that every refused kind of path gives the same result: false, a
// null stream, an empty block and a fixed problem text.
TEST (PresetFiles, OnlyRegularFilesAreOpened)
{
    const TemporaryFolder t;
    const auto regular = t.file ("Top.osp", "<ostrelPatch/>");
    juce::MemoryBlock bytes;
    juce::String problem;
    // With a limit of 100 the whole 14-byte file comes back. With a limit of 5 only "<ostr" does,
    // so reading into the same block replaces its contents rather than appending.
    ASSERT_TRUE (preset::readFileStart (regular, 100, bytes, &problem)) << problem;
    EXPECT_EQ (bytes.toString(), "<ostrelPatch/>");
    ASSERT_TRUE (preset::readFileStart (regular, 5, bytes));
    EXPECT_EQ (bytes.toString(), "<ostr");
    const auto stream = preset::openRegularFile (regular);
    ASSERT_NE (stream, nullptr);
    // 14 is the length of "<ostrelPatch/>". Seeking to 12 leaves only its last two bytes, after
    // which the stream is exhausted.
    EXPECT_EQ (stream->getTotalLength(), 14);
    EXPECT_TRUE (stream->setPosition (12));
    EXPECT_EQ (stream->readEntireStreamAsString(), "/>");
    EXPECT_TRUE (stream->isExhausted());

    // `what` labels each failure message; `problem` is the exact text expected in the problem
    // string.
    struct Case
    {
        const char* what;
        juce::File file;
        const char* problem;
    };
    // Only the cases possible on every platform go in here; the pipe, the link to it and the
    // device are appended below where POSIX allows them.
    std::vector<Case> refused = {
        { "a folder", t.folder, "a folder" },
        { "a missing file", t.folder.getChildFile ("Missing.osp"), "cannot be opened" },
    };
#if !defined(_WIN32)
    // A pipe would block whoever opens it until something writes to it; a device is no file either.
    const sarvane::testing::ScopedFifo fifo (t.folder.getChildFile ("Pipe.osp"));
    // ASSERT rather than EXPECT, since the pipe and link cases below are meaningless without the
    // pipe.
    ASSERT_TRUE (fifo.made);
    // Both link targets are relative, so they resolve against t.folder, the folder holding the
    // links.
    std::filesystem::create_symlink ("Pipe.osp", t.folder.getChildFile ("Link to pipe.osp").getFullPathName().toStdString());
    std::filesystem::create_symlink ("Top.osp", t.folder.getChildFile ("Link to top.osp").getFullPathName().toStdString());
    refused.push_back ({ "a pipe", fifo.file, "not a regular file (a pipe, a device or a socket)" });
    refused.push_back ({ "a link to a pipe", t.folder.getChildFile ("Link to pipe.osp"), "not a regular file (a pipe, a device or a socket)" });
    refused.push_back ({ "a device", juce::File ("/dev/null"), "not a regular file (a pipe, a device or a socket)" });
    // A link to a regular file is followed and read, so whether a path is regular is judged on its
    // target, not on the link.
    ASSERT_TRUE (preset::readFileStart (t.folder.getChildFile ("Link to top.osp"), 100, bytes));
    EXPECT_EQ (bytes.toString(), "<ostrelPatch/>");
#endif
    for (const auto& c : refused)
    {
        // Both flags start true and the problem starts empty, so each expectation below passes
        // only if this case's calls set them, not an earlier case.
        bool read = true;
        bool opened = true;
        problem.clear();
        // Both calls are wrapped in one lambda so that, off Windows, the pipe cases are also
        // checked for returning through fifo.returnsWithin.
        const auto call = [&]
        {
            read = preset::readFileStart (c.file, 100, bytes, &problem);
            opened = preset::openRegularFile (c.file) != nullptr;
        };
#if !defined(_WIN32)
        EXPECT_TRUE (fifo.returnsWithin (call)) << c.what;
#else
        call();
#endif
        EXPECT_FALSE (read) << c.what;
        EXPECT_FALSE (opened) << c.what;
        // The block still holds bytes from an earlier successful read, so a size of 0 shows that a
        // refused read also empties it.
        EXPECT_EQ (bytes.getSize(), 0u) << c.what;
        EXPECT_EQ (problem, c.problem) << c.what;
    }
}

#if !defined(_WIN32)
namespace
{
// Keeps only the owner, group and other bits (mask 0777) and gives 0 if stat fails. stat follows
// links, so a link reports its target's mode.
unsigned permissionsOf (const juce::File& file)
{
    struct stat info = {};
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777u : 0u;
}

// Returns the text stored in the link itself, unresolved, so a test can see that a save left the
// link as it was.
std::string linkText (const juce::File& link) { return std::filesystem::read_symlink (link.getFullPathName().toStdString()).string(); }

/** Saves with the process's file-size limit at 1000 bytes, so that writing a longer text fails
    part-way. */
bool saveWithinAThousandBytes (const juce::XmlElement& document, const juce::File& file)
{
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it makes
    // the oversized write fail with an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    getrlimit (RLIMIT_FSIZE, &previousLimit);
    rlimit limit = previousLimit;
    // Only the soft limit is lowered; the hard limit stays as it was, so the old limit can be
    // restored afterwards.
    limit.rlim_cur = 1000;
    setrlimit (RLIMIT_FSIZE, &limit);
    const bool saved = preset::writeDocumentFile (document, file);
    // The limit and the handler are restored before returning, so later writes in the test run
    // without the 1000-byte cap.
    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);
    return saved;
}
} // namespace

// Saves through a link, through a link to a link, and through a link to a missing file, then makes
// a save fail part-way through a link. Each time it checks the target's text, its permissions and
// the links.
TEST (PresetFiles, SavingThroughALinkWritesItsTargetAndKeepsItsPermissions)
{
    const TemporaryFolder t;
    const auto target = t.file ("Shared/Lead.osp", "the old preset");
    // 0640 differs from a new file's usual mode, so keeping it shows the save preserved the
    // target's permissions.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
    const auto link = t.folder.getChildFile ("Presets/Lead.osp");
    const auto linkToLink = t.folder.getChildFile ("Presets/Again.osp");
    const auto dangling = t.folder.getChildFile ("Presets/New.osp");
    t.folder.getChildFile ("Presets").createDirectory();
    // Presets/Lead.osp points at Shared/Lead.osp, Presets/Again.osp points at Presets/Lead.osp
    // (two hops), and Presets/New.osp points at a file not yet made.
    std::filesystem::create_symlink ("../Shared/Lead.osp", link.getFullPathName().toStdString());
    std::filesystem::create_symlink ("Lead.osp", linkToLink.getFullPathName().toStdString());
    std::filesystem::create_symlink ("../Shared/New.osp", dangling.getFullPathName().toStdString());

    preset::ChannelSettings channel;
    channel.values.fill (0.5f);
    const auto document = preset::writePresetDocument (channel);
    // Both paths must end at the same target. After each save the target gets back its old text
    // and 0640, so the second pass starts from the same state as the first.
    for (const auto& through : { link, linkToLink })
    {
        ASSERT_TRUE (preset::writeDocumentFile (*document, through)) << through.getFileName();
        EXPECT_EQ (target.loadFileAsString(), document->toString()) << through.getFileName();
        EXPECT_EQ (permissionsOf (target), 0640u) << through.getFileName();
        ASSERT_TRUE (target.existsAsFile());
        // The target must still be a plain file, not replaced by a link or moved aside.
        EXPECT_FALSE (target.isSymbolicLink());
        ASSERT_TRUE (target.replaceWithText ("the old preset"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0640), 0);
    }
    // The links' own text is untouched: the saves went into the target instead of turning a link
    // into a file.
    EXPECT_EQ (linkText (link), "../Shared/Lead.osp");
    EXPECT_EQ (linkText (linkToLink), "Lead.osp");

    // A link to a file not there yet makes it, with the permissions of any new file.
    ASSERT_TRUE (preset::writeDocumentFile (*document, dangling));
    // The dangling link still holds its relative text, and its target now exists with the
    // document.
    EXPECT_EQ (linkText (dangling), "../Shared/New.osp");
    EXPECT_EQ (t.folder.getChildFile ("Shared/New.osp").loadFileAsString(), document->toString());

    // A save that fails part-way leaves the target, its permissions and the link as they were, and
    // nothing behind.
    channel.irPath = juce::String::repeatedString ("x", 200);
    // A 200-character irPath is meant to make the text longer than the 1000-byte cap, so the save
    // must report failure.
    EXPECT_FALSE (saveWithinAThousandBytes (*preset::writePresetDocument (channel), link));
    EXPECT_EQ (target.loadFileAsString(), "the old preset");
    EXPECT_EQ (permissionsOf (target), 0640u);
    EXPECT_EQ (linkText (link), "../Shared/Lead.osp");
    // The listing holds only the folders, the three links and the two targets, with no leftover
    // file from the failed save.
    EXPECT_EQ (t.contents(), juce::StringArray ({ "Presets", "Presets/Again.osp", "Presets/Lead.osp", "Presets/New.osp", "Shared", "Shared/Lead.osp", "Shared/New.osp" }));
}
#endif
