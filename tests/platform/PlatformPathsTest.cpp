// Impulse-response paths as the platform spells them, on real files: folders and files with
// non-ASCII names load through the platform's separator (a backslash on Windows, where forward
// slashes work as well); the 260-byte limit counts the UTF-8 bytes of the full path, whatever the
// platform's own limit; on Windows the user's documents folder is a real folder of the user's
// profile that holds responses, and the preset folder lies below it. The same tests run natively
// and, for the Windows build, under Wine.
#include <WavBytes.h>
#include <cabinet/IRLoader2.h>
#include <cabinet/WavFile.h>
#include <plugin/ParameterTable.h>
#include <plugin/PluginProcessor.h>
#include <plugin/UserImpulseResponse.h>
#include <presets/PresetFiles.h>

#include <gtest/gtest.h>

#include <vector>

using namespace sarvane;
using namespace sarvane::testing;
using Status = UserImpulseResponse::Status;

namespace
{
/** A mono response of three 16-bit taps, and the values the reader must give for them. */
const std::vector<int> taps{ 16384, -8192, 4096 };
const std::vector<double> tapValues{ 16384.0 / 32767.0, -8192.0 / 32768.0, 4096.0 / 32767.0 };

/** A folder of its own below the temporary folder, removed with everything in it. */
struct ScratchFolder
{
    explicit ScratchFolder (const juce::String& name)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name))
    {
        folder.deleteRecursively();
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    juce::File folder;
};

juce::File writeResponse (const juce::File& file)
{
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    const auto bytes = wavBytes (WavHeader(), pcm16 (taps));
    EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
    return file;
}

void expectTheResponseReads (const juce::String& path)
{
    WavFile wav;
    ASSERT_TRUE (wav.read (path.toStdString())) << path;
    ASSERT_EQ (wav.getNumSamples(), static_cast<int> (tapValues.size()));
    for (int i = 0; i < wav.getNumSamples(); ++i)
        EXPECT_EQ (wav.getSample (i), tapValues[static_cast<size_t> (i)]) << i;
}

Status loadInThePlugIn (const juce::String& path)
{
    UserImpulseResponse ir;
    ir.prepare (48000.0f, path, 0.0f);
    return ir.status();
}

/** Text of exactly `bytes` bytes of UTF-8: two-byte letters, one ASCII letter when odd. */
juce::String utf8Padding (int bytes)
{
    auto text = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), bytes / 2);
    return bytes % 2 == 1 ? text + "x" : text;
}
} // namespace

TEST (PlatformPaths, ResponsesLoadFromFoldersAndFilesWithAnyNameThroughTheNativeSeparator)
{
    const ScratchFolder scratch ("sarvane-platform-names");
    struct Case
    {
        const char* folder;
        const char* file;
    };
    const Case cases[] = {
        { "Impulse Responses", "cabinet.wav" },
        { "Impulsantworten \xc3\x9c", "Kabinett \xc3\xb8.wav" },                  // Latin-1 letters
        { "\xe9\x9f\xbf\xe3\x81\x8d", "\xe7\xae\xb1 4x12.wav" },                  // CJK
        { "mixed.ext \xce\xb1\xce\xb2", "\xf0\x9f\x8e\xb8 guitar \xd0\xb4.wav" }, // outside the BMP
    };
    for (const auto& c : cases)
    {
        const auto file = writeResponse (scratch.folder.getChildFile (juce::CharPointer_UTF8 (c.folder))
                                             .getChildFile (juce::CharPointer_UTF8 (c.file)));
        const auto& path = file.getFullPathName();
        SCOPED_TRACE (path.toStdString());

        // The full path joins its parts with the platform's separator only.
        const auto other = juce::File::getSeparatorChar() == '\\' ? '/' : '\\';
        EXPECT_TRUE (path.containsChar (juce::File::getSeparatorChar()));
        EXPECT_FALSE (path.containsChar (other));

        expectTheResponseReads (path);
        EXPECT_EQ (loadInThePlugIn (path), Status::loaded);
#if JUCE_WINDOWS
        // Windows also takes forward slashes, as a preset written elsewhere may hold them.
        const auto forward = path.replaceCharacter ('\\', '/');
        expectTheResponseReads (forward);
        EXPECT_EQ (loadInThePlugIn (forward), Status::loaded);
#endif
    }
}

TEST (PlatformPaths, TheLimitIs260BytesOfUtf8InTheFullPath)
{
    // Two-byte letters: on Windows a 259-byte path is far below the system's 260 UTF-16 units, so
    // only the plug-in's own rule decides.
    const ScratchFolder scratch ("sarvane-platform-limit");
    const auto base = scratch.folder.getFullPathName() + juce::File::getSeparatorString();
    const auto folderName = utf8Padding (100);
    const int fixedBytes = static_cast<int> (base.getNumBytesAsUTF8() + folderName.getNumBytesAsUTF8()) + 1 + 4;
    ASSERT_LT (fixedBytes, 200) << "temporary folder too deep for this test: " << base;

    struct Case
    {
        int bytes;
        Status expected;
    };
    const Case cases[] = {
        { static_cast<int> (IRLoader2::pathCapacity) - 1, Status::loaded },
        { static_cast<int> (IRLoader2::pathCapacity), Status::pathTooLong },
    };
    for (const auto& c : cases)
    {
        const auto file = writeResponse (scratch.folder.getChildFile (folderName).getChildFile (utf8Padding (c.bytes - fixedBytes) + ".wav"));
        const auto& path = file.getFullPathName();
        ASSERT_EQ (static_cast<int> (path.getNumBytesAsUTF8()), c.bytes) << path;
        ASSERT_TRUE (file.existsAsFile()) << path;
        EXPECT_EQ (loadInThePlugIn (path), c.expected) << c.bytes;

        IRLoader2 loader;
        EXPECT_EQ (loader.setPath (path.toStdString()), c.expected == Status::loaded) << c.bytes;
    }
}

#if JUCE_WINDOWS
TEST (PlatformPaths, TheUserDocumentsFolderIsTheProfilesAndHoldsResponses)
{
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    ASSERT_TRUE (documents.isDirectory()) << documents.getFullPathName();
    // A drive-letter path below the user's profile folder.
    const auto& path = documents.getFullPathName();
    EXPECT_TRUE (juce::CharacterFunctions::isLetter (path[0]) && path.substring (1, 3) == ":\\") << path;
    EXPECT_TRUE (documents.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory))) << path;

    // Responses kept in a folder of the maker's below it load.
    const auto folder = documents.getChildFile ("Ostrel").getChildFile ("sarvane-platform-test");
    const auto file = writeResponse (folder.getChildFile (juce::CharPointer_UTF8 ("Kabinett \xc3\x9c.wav")));
    EXPECT_TRUE (file.getFullPathName().startsWith (path + "\\Ostrel\\sarvane-platform-test\\"));
    expectTheResponseReads (file.getFullPathName());
    EXPECT_EQ (loadInThePlugIn (file.getFullPathName()), Status::loaded);
    folder.deleteRecursively();
    folder.getParentDirectory().deleteFile(); // only when empty: the maker's folder may hold more
}

TEST (PlatformPaths, PresetsLiveInTheMakersFolderBelowTheUserDocuments)
{
    const auto presets = preset::userPresetFolder();
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (presets.getFullPathName(), documents.getFullPathName() + "\\Ostrel\\Presets\\TubenwerkSarvane");

    // A preset with a non-ASCII name saved there (the folders made as needed) loads back.
    const auto folder = presets.getChildFile ("sarvane-platform-test");
    const auto file = folder.getChildFile (juce::CharPointer_UTF8 ("Kabinett \xc3\x9c.osp"));
    TubenwerkSarvaneAudioProcessor saved;
    saved.setParameter (param::ampGain, 0.25f);
    ASSERT_TRUE (saved.savePresetFile (file)) << file.getFullPathName();
    TubenwerkSarvaneAudioProcessor loaded;
    EXPECT_EQ (loaded.loadPresetFile (file), 1);
    EXPECT_NEAR (loaded.getParameter (param::ampGain), 0.25f, 1.0e-5f);
    folder.deleteRecursively();
    for (auto parent = presets; parent != documents; parent = parent.getParentDirectory())
        parent.deleteFile(); // only the empty ones: the maker's folders may hold more
}
#endif
