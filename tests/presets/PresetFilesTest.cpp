// Preset files on disk: only regular files are opened for reading.
#include <presets/PresetFiles.h>
#include <tests/support/ScopedFifo.h>
#include <tests/support/TemporaryFolder.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace sarvane;
using sarvane::testing::TemporaryFolder;

TEST (PresetFiles, OnlyRegularFilesAreOpened)
{
    const TemporaryFolder t;
    const auto regular = t.file ("Top.osp", "<ostrelPatch/>");
    juce::MemoryBlock bytes;
    juce::String problem;
    ASSERT_TRUE (preset::readFileStart (regular, 100, bytes, &problem)) << problem;
    EXPECT_EQ (bytes.toString(), "<ostrelPatch/>");
    ASSERT_TRUE (preset::readFileStart (regular, 5, bytes));
    EXPECT_EQ (bytes.toString(), "<ostr");
    const auto stream = preset::openRegularFile (regular);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (stream->getTotalLength(), 14);
    EXPECT_TRUE (stream->setPosition (12));
    EXPECT_EQ (stream->readEntireStreamAsString(), "/>");
    EXPECT_TRUE (stream->isExhausted());

    struct Case
    {
        const char* what;
        juce::File file;
        const char* problem;
    };
    std::vector<Case> refused = {
        { "a folder", t.folder, "a folder" },
        { "a missing file", t.folder.getChildFile ("Missing.osp"), "cannot be opened" },
    };
#if !defined(_WIN32)
    // A pipe would block whoever opens it until something writes to it; a device is no file either.
    const sarvane::testing::ScopedFifo fifo (t.folder.getChildFile ("Pipe.osp"));
    ASSERT_TRUE (fifo.made);
    std::filesystem::create_symlink ("Pipe.osp", t.folder.getChildFile ("Link to pipe.osp").getFullPathName().toStdString());
    std::filesystem::create_symlink ("Top.osp", t.folder.getChildFile ("Link to top.osp").getFullPathName().toStdString());
    refused.push_back ({ "a pipe", fifo.file, "not a regular file (a pipe, a device or a socket)" });
    refused.push_back ({ "a link to a pipe", t.folder.getChildFile ("Link to pipe.osp"), "not a regular file (a pipe, a device or a socket)" });
    refused.push_back ({ "a device", juce::File ("/dev/null"), "not a regular file (a pipe, a device or a socket)" });
    ASSERT_TRUE (preset::readFileStart (t.folder.getChildFile ("Link to top.osp"), 100, bytes));
    EXPECT_EQ (bytes.toString(), "<ostrelPatch/>");
#endif
    for (const auto& c : refused)
    {
        bool read = true;
        bool opened = true;
        problem.clear();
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
        EXPECT_EQ (bytes.getSize(), 0u) << c.what;
        EXPECT_EQ (problem, c.problem) << c.what;
    }
}
