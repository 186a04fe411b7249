// Host state, programs, preset files and channels A and B, as the processor offers them.
#include <HostileXml.h>
#include <LegacyRecordBytes.h>
#include <ProcessorHarness.h>
#include <presets/WindowSettings.h>

#include <gtest/gtest.h>

#include <csignal>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

using namespace sarvane;
using namespace sarvane::testing;
using Processor = TubenwerkSarvaneAudioProcessor;

namespace
{
/** The five-decimal rounding plus the narrowing of the text's number to single precision. */
constexpr double continuousTolerance = 0.000005 + 6.0e-8;

/** A folder in the temporary directory, removed with everything in it. */
struct TempFolder
{
    // createTempFile only picks an unused path in the temporary directory, so the constructor
    // turns that path into a directory before any file() child is written into it; the member
    // below is initialised before this body runs.
    TempFolder() { folder.createDirectory(); }
    // Deleting recursively also removes the nested folders that savePresetFile creates, such as
    // sub/folder, and the destructor runs even when an assertion ends the test early, so every
    // case leaves the temporary directory as it found it.
    ~TempFolder() { folder.deleteRecursively(); }
    juce::File file (const char* name) const { return folder.getChildFile (name); }
    juce::File folder = juce::File::createTempFile ("sarvane-presets");
};

/** A value for parameter `index` that differs per program `p` and channel `c` and that the format
    can carry: choices on their grid, switches 0 or 1, numbers anywhere. */
float valueFor (int index, int p, int c)
{
    // The table entry supplies the parameter's kind and, for choices, the scale that serves as the
    // number of grid steps.
    const auto& info = param::table[static_cast<size_t> (index)];
    // Mixing program, channel and index makes neighbouring programs, both channels and
    // neighbouring parameters differ; for example p = 2, c = 1, index = 4 gives n = 14 + 3 + 4 =
    // 21.
    const int n = 7 * p + 3 * c + index;
    // A choice lands exactly on its grid: with scale 3 and n = 21, 21 % 4 = 1 gives 1/3, a value
    // that must come back bit for bit.
    if (info.kind == param::Kind::choice)
        return static_cast<float> (n % (info.scale + 1)) / static_cast<float> (info.scale);
    // Every kind that is neither a choice nor continuous is treated as a switch and gets 0 or 1
    // from the parity of n.
    if (info.kind != param::Kind::continuous)
        return static_cast<float> (n % 2);
    // Continuous values spread over 0..1 through (n * 37) % 1000; n = 21 gives 777/999 ≈ 0.7778.
    // Channel B adds 0.0000123, more than continuousTolerance, so the two channels differ by more
    // than rounding can hide; std::min keeps 999/999 plus that offset at 1.
    return std::min (1.0f, static_cast<float> ((n * 37) % 1000) / 999.0f + 0.0000123f * static_cast<float> (c));
}

/** Fills every program and channel of `p` with distinct settings, names and paths. */
void fillAllPrograms (Processor& p)
{
    // All 24 programs are filled, the bank size every test in this file loops over.
    for (int program = 0; program < 24; ++program)
    {
        // Switching the program first makes the setParameter, name and path calls below land in
        // that program's slot.
        p.setCurrentProgram (program);
        for (int c = 0; c < 2; ++c)
        {
            // The active channel decides which half of the slot the live parameters, preset name
            // and IR path write into.
            p.setActiveChannel (c);
            for (int i = 0; i < param::count; ++i)
                p.setParameter (i, valueFor (i, program, c));
            // Names carry a folder and an extension so that getProgramName's stripping is
            // exercised: program 13, channel B is reported as "P13B".
            p.programs().setCurrentPresetName ("Folder/P" + juce::String (program) + (c == 0 ? "A" : "B") + ".osp");
            p.programs().setCurrentIrPath ("/ir/" + juce::String (program) + "/" + juce::String (c) + ".wav");
        }
        // Programs 1, 4, 7 and so on end with channel B active and the others with A, so each
        // program's stored active channel is checked in both states.
        p.setActiveChannel ((program % 3) == 1 ? 1 : 0);
    }
}

// Continuous numbers pass through decimal text and a narrowing to float, so they are compared
// within continuousTolerance; choices and switches must survive exactly.
void expectSameValue (int index, float actual, float expected, const std::string& where)
{
    if (param::table[static_cast<size_t> (index)].kind == param::Kind::continuous)
        EXPECT_NEAR (actual, expected, continuousTolerance) << where << " " << index;
    else
        EXPECT_EQ (actual, expected) << where << " " << index;
}

/** Every program, channel, name, path and active channel of `a` and `b` agree, and so does the
    current program. */
void expectSamePrograms (Processor& a, Processor& b)
{
    const int current = a.getCurrentProgram();
    EXPECT_EQ (b.getCurrentProgram(), current);
    // Stored slot settings are compared, not live values, so programs other than the current one
    // are checked as well.
    for (int program = 0; program < 24; ++program)
    {
        const auto sa = a.programs().slotSettings (program);
        const auto sb = b.programs().slotSettings (program);
        const auto where = "program " + std::to_string (program);
        EXPECT_EQ (sb.activeChannel, sa.activeChannel) << where;
        for (size_t c = 0; c < 2; ++c)
        {
            EXPECT_EQ (sb.channels[c].presetName, sa.channels[c].presetName) << where;
            EXPECT_EQ (sb.channels[c].irPath, sa.channels[c].irPath) << where;
            for (int i = 0; i < param::count; ++i)
                expectSameValue (i, sb.channels[c].values[static_cast<size_t> (i)], sa.channels[c].values[static_cast<size_t> (i)], where + " channel " + std::to_string (c));
        }
    }
    // Live values must equal getParameter, which shows that the restore pushed the current
    // program's active channel into the live parameters.
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (b.liveValue (i), b.getParameter (i)) << i;
}

// The returned bytes are compared whole: equality after a refused restore proves nothing changed,
// and equality after a rewrite proves the document is reproduced exactly.
juce::MemoryBlock stateOf (Processor& p)
{
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

/** The framework's state envelope (magic, length, text with its NUL) around any text. */
juce::MemoryBlock stateEnvelope (const std::string& text)
{
    // Text that is not valid XML can still be wrapped in the framework's envelope this way, so the
    // host-state readers meet it past the envelope check.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    // The length counts the terminating NUL, which the next line writes by copying size() + 1
    // bytes.
    out.writeInt (static_cast<int> (text.size() + 1));
    out.write (text.c_str(), text.size() + 1);
    return out.getMemoryBlock();
}

// A fatal assertion inside a void helper returns only from the helper, so the calling test goes on
// and reports its own failures afterwards.
void writeBytes (const juce::File& file, const void* data, size_t size) { ASSERT_TRUE (file.replaceWithData (data, size)); }
} // namespace

TEST (ProcessorState, FullStateRestoresEveryProgramAndChannelInAFreshInstance)
{
    // Program 13 with channel B active gives a state in which neither the current program nor the
    // active channel is the default.
    Processor a;
    fillAllPrograms (a);
    a.setCurrentProgram (13);
    a.setActiveChannel (1);

    const auto state = stateOf (a);
    Processor b;
    // restoreState returns true only when it accepts the document; the checks after it are
    // meaningful only in that case.
    ASSERT_TRUE (b.restoreState (state.getData(), static_cast<int> (state.getSize())));
    expectSamePrograms (a, b);
    EXPECT_EQ (b.getActiveChannel(), 1);
    EXPECT_EQ (b.programs().currentIrPath(), "/ir/13/1.wav");
    // Channel B's preset name "Folder/P13B.osp" loses its folder and extension to become the
    // program name.
    EXPECT_EQ (b.getProgramName (13), "P13B");

    // Written again, the state is the same document.
    EXPECT_EQ (stateOf (b), state);
}

TEST (ProcessorState, CurrentProgramStateCarriesBothChannelsIntoTheCurrentProgram)
{
    Processor a;
    fillAllPrograms (a);
    // Program 4 ends with channel B active because 4 % 3 == 1 in fillAllPrograms, so the block
    // carries a non-default active channel.
    a.setCurrentProgram (4); // channel B active
    juce::MemoryBlock program;
    a.getCurrentProgramStateInformation (program);

    Processor b;
    // The target program 9 differs from the source program 4, showing that a program block lands
    // in whichever program is current, not in the one it was written from.
    b.setCurrentProgram (9);
    ASSERT_TRUE (b.restoreCurrentProgramState (program.getData(), static_cast<int> (program.getSize())));
    EXPECT_EQ (b.getCurrentProgram(), 9);
    const auto sa = a.programs().slotSettings (4);
    const auto sb = b.programs().slotSettings (9);
    EXPECT_EQ (sb.activeChannel, sa.activeChannel);
    for (size_t c = 0; c < 2; ++c)
    {
        EXPECT_EQ (sb.channels[c].presetName, sa.channels[c].presetName);
        EXPECT_EQ (sb.channels[c].irPath, sa.channels[c].irPath);
        for (int i = 0; i < param::count; ++i)
            expectSameValue (i, sb.channels[c].values[static_cast<size_t> (i)], sa.channels[c].values[static_cast<size_t> (i)], "channel " + std::to_string (c));
    }
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (b.liveValue (i), b.getParameter (i)) << i;
    // The other programs are untouched.
    EXPECT_EQ (b.programs().slotSettings (8).channels[1].values, Processor().programs().slotSettings (8).channels[1].values);
}

TEST (ProcessorState, EachRestoreRefusesTheOtherKindOfDocument)
{
    Processor a;
    fillAllPrograms (a);
    a.setCurrentProgram (4);
    const auto full = stateOf (a);
    juce::MemoryBlock program;
    a.getCurrentProgramStateInformation (program);
    juce::MemoryBlock preset;
    // A preset document wrapped in the binary envelope is the third kind of blob; each reader has
    // to refuse both kinds that are not its own.
    juce::AudioProcessor::copyXmlToBinary (*a.writePresetDocument(), preset);
    const auto programText = a.writeProgramDocument()->toString();
    const auto stateText = a.writeStateDocument()->toString();

    Processor b;
    b.setCurrentProgram (7);
    // The snapshot taken before the refused attempts lets the final comparison prove that no
    // refusal leaves a partial change behind.
    const auto before = stateOf (b);
    const auto size = [] (const juce::MemoryBlock& block)
    { return static_cast<int> (block.getSize()); };
    EXPECT_FALSE (b.restoreState (program.getData(), size (program)));
    EXPECT_FALSE (b.restoreState (preset.getData(), size (preset)));
    EXPECT_FALSE (b.restoreCurrentProgramState (full.getData(), size (full)));
    EXPECT_FALSE (b.restoreCurrentProgramState (preset.getData(), size (preset)));
    // loadPresetData reports 0 for a program or state document, the same status as unreadable text
    // gets in LoadPresetFileStatuses.
    EXPECT_EQ (b.loadPresetData (programText.toRawUTF8(), programText.getNumBytesAsUTF8()), 0);
    EXPECT_EQ (b.loadPresetData (stateText.toRawUTF8(), stateText.getNumBytesAsUTF8()), 0);
    EXPECT_EQ (stateOf (b), before);
    EXPECT_EQ (b.getCurrentProgram(), 7);
}

TEST (ProcessorState, ProgramsAndChannelsSwitchAndComeBack)
{
    Processor p;
    // This value goes to channel A of program 0, the channel active on a fresh instance.
    p.setParameter (param::ampGain, 0.9f);
    p.setActiveChannel (1);
    // A newly activated channel B starts from the table defaults, not from a copy of A.
    EXPECT_EQ (p.getParameter (param::ampGain), param::table[param::ampGain].defaultValue);
    p.setParameter (param::ampGain, 0.2f);
    p.programs().setCurrentPresetName ("B.osp");
    p.programs().setCurrentIrPath ("/ir/b.wav");

    p.setCurrentProgram (6);
    // Program 6 was never touched, so its live values are defaults and channel A is active there.
    EXPECT_EQ (p.liveValue (param::ampGain), param::table[param::ampGain].defaultValue);
    EXPECT_EQ (p.getActiveChannel(), 0);
    (void)p.uiRefreshFlags.take();
    // The take() before this call empties the flags, so a raised refreshChannel comes from this
    // switch, which also brings back program 0's channel B, its value and IR path.
    p.setCurrentProgram (0);
    EXPECT_TRUE (p.uiRefreshFlags.isRaised (UiRefreshFlags::refreshChannel));
    EXPECT_EQ (p.getActiveChannel(), 1);
    EXPECT_EQ (p.liveValue (param::ampGain), 0.2f);
    EXPECT_EQ (p.programs().currentIrPath(), "/ir/b.wav");
    // The preset name "B.osp" without its extension gives the program name "B".
    EXPECT_EQ (p.getProgramName (0), "B");

    p.setActiveChannel (0);
    EXPECT_EQ (p.liveValue (param::ampGain), 0.9f);
    EXPECT_EQ (p.programs().currentIrPath(), "");
    // After the out-of-range requests 2 and -1, channel A is still the active channel.
    p.setActiveChannel (2);
    p.setActiveChannel (-1);
    EXPECT_EQ (p.getActiveChannel(), 0);

    // Copy A to B, then switch: B sounds like A and keeps its own name.
    p.copyChannel (0, 1);
    // After copyChannel(0, 1), B has A's values and A's empty IR path but keeps its own preset
    // name "B.osp".
    p.setActiveChannel (1);
    EXPECT_EQ (p.liveValue (param::ampGain), 0.9f);
    EXPECT_EQ (p.programs().currentIrPath(), "");
    EXPECT_EQ (p.programs().currentPresetName(), "B.osp");

    // The program name follows the active channel's preset name, folders and extension left out.
    p.programs().setCurrentPresetName (juce::File::addTrailingSeparator ("Drive") + "Lead.osp");
    EXPECT_EQ (p.getProgramName (0), "Lead");
}

TEST (ProcessorState, PresetSaveChangeLoadRestoresTheActiveChannelOnly)
{
    const TempFolder folder;
    Processor p;
    // Settings from program 3 differ from the defaults and from the later sets 5 and 8, so the
    // load must really replace them.
    for (int i = 0; i < param::count; ++i)
        p.setParameter (i, valueFor (i, 3, 0));
    p.programs().setCurrentIrPath ("/ir/saved.wav");
    // Program 0, channel A, read before saving, is exactly what the file must bring back.
    const auto saved = p.programs().channelSettings (0, 0);

    // Neither folder exists yet; the save is expected to create them.
    const auto file = folder.file ("sub/folder/Saved.osp"); // folders are made when missing
    ASSERT_TRUE (p.savePresetFile (file));
    // The file must begin with a UTF-8 XML declaration.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Channel B gets settings of its own, channel A is changed everywhere.
    p.setActiveChannel (1);
    for (int i = 0; i < param::count; ++i)
        p.setParameter (i, valueFor (i, 5, 1));
    p.programs().setCurrentIrPath ("/ir/b.wav");
    // A snapshot of channel B, so it can be shown later that loading the preset left it untouched.
    const auto channelB = p.programs().channelSettings (0, 1);
    p.setActiveChannel (0);
    for (int i = 0; i < param::count; ++i)
        p.setParameter (i, valueFor (i, 8, 0));
    p.programs().setCurrentIrPath ("/ir/changed.wav");

    // Channel A was changed everywhere after the save, so its current settings no longer match the
    // saved document.
    EXPECT_TRUE (p.presetDocumentDiffers (preset::writePresetDocument (saved).get()));
    // Status 1 is what an unmodified document of this product yields in LoadPresetFileStatuses.
    ASSERT_EQ (p.loadPresetFile (file), 1);
    const auto loaded = p.programs().channelSettings (0, 0);
    for (int i = 0; i < param::count; ++i)
    {
        expectSameValue (i, loaded.values[static_cast<size_t> (i)], saved.values[static_cast<size_t> (i)], "loaded");
        // Loading updates both the stored channel and the live parameters.
        EXPECT_EQ (p.liveValue (i), loaded.values[static_cast<size_t> (i)]) << i;
    }
    EXPECT_EQ (loaded.irPath, "/ir/saved.wav");
    // Once loaded, the channel matches the saved document again, so no difference is reported.
    EXPECT_FALSE (p.presetDocumentDiffers (preset::writePresetDocument (saved).get()));

    // Loading a preset replaces only the active channel; B keeps its values, IR path and preset
    // name.
    const auto b = p.programs().channelSettings (0, 1);
    EXPECT_EQ (b.values, channelB.values);
    EXPECT_EQ (b.irPath, channelB.irPath);
    EXPECT_EQ (b.presetName, channelB.presetName);
}

TEST (ProcessorState, LoadPresetFileStatuses)
{
    const TempFolder folder;
    Processor writer;
    writer.setParameter (param::ampGain, 0.75f);
    // A default preset that differs only in ampGain = 0.75, the value each accepted case must
    // leave behind.
    const auto ours = writer.writePresetDocument()->toString();

    LegacyRecordBytes legacy;
    legacy.stored[param::ampGain] = 0.25f;
    legacy.stored[param::gateOn] = 0.0f; // stored inverted: the gate goes on
    legacy.path = std::string ("/ir/old.wav");
    // The record's panel field; after the legacy load cabPanelShown is true, although the test
    // sets it false first.
    legacy.panel = 1;
    const auto legacyBytes = legacy.bytes();

    struct Case
    {
        const char* name;
        juce::String content;
        int status;
        float ampGain; ///< after the load
    };
    // Every refused case must leave ampGain at its default, proving the refusal happened before
    // any value was applied.
    const float unchanged = param::table[param::ampGain].defaultValue;
    // Statuses by case: 1 for our document under any extension, 4 when presetVersion is raised to
    // 3.1 with the values still loaded, 2 for another product's identifier with no values applied,
    // and 0 for plain text, cut documents, a DOCTYPE, another root or an empty file.
    const Case cases[] = {
        { "ours.osp", ours, 1, 0.75f },
        { "renamed.txt", ours, 1, 0.75f }, // the extension does not matter
        { "newer.osp", ours.replace ("presetVersion=\"2.0\"", "presetVersion=\"3.1\""), 4, 0.75f },
        { "other.osp", ours.replace (preset::productIdentifier, "com.example.other"), 2, unchanged },
        { "text.osp", "just some text", 0, unchanged },
        { "cut.osp", ours.substring (0, ours.length() / 2), 0, unchanged },
        { "cut-at-the-end.osp", ours.upToLastOccurrenceOf ("</ostrelPatch>", false, false), 0, unchanged },
        { "doctype.osp", "<!DOCTYPE ostrelPatch [<!ENTITY e \"0.9\">]>" + ours.fromFirstOccurrenceOf ("?>", false, false), 0, unchanged },
        { "other-root.osp", "<ostrelPatches/>", 0, unchanged },
        { "empty.osp", "", 0, unchanged },
    };
    // Each case gets a fresh processor, so a value loaded by one case cannot hide a refusal in the
    // next.
    for (const auto& c : cases)
    {
        Processor p;
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithText (c.content));
        EXPECT_EQ (p.loadPresetFile (file), c.status) << c.name;
        EXPECT_EQ (p.getParameter (param::ampGain), c.ampGain) << c.name;
    }

    Processor p;
    // A file that does not exist and a path that is a directory both give status 0.
    EXPECT_EQ (p.loadPresetFile (folder.file ("missing.osp")), 0);
    EXPECT_EQ (p.loadPresetFile (folder.folder), 0);
    // readLegacyPresetFile answers 7 for our XML document and applies nothing, as the unchanged
    // ampGain shows.
    EXPECT_EQ (p.readLegacyPresetFile (folder.file ("ours.osp")), 7);
    EXPECT_EQ (p.getParameter (param::ampGain), unchanged);

    // A legacy record: status 6, no impulse response whatever it names, resampling off.
    const auto old = folder.file ("old.osp");
    writeBytes (old, legacyBytes.data(), legacyBytes.size());
    // These four settings are changed or kept by the legacy load, as the checks below show.
    p.programs().setCurrentIrPath ("/ir/current.wav");
    p.setParameter (param::autoResample, 1.0f);
    p.cabPanelShown = false;
    p.programs().setCurrentPresetName ("Mine.osp");
    // A legacy record gives status 6.
    EXPECT_EQ (p.loadPresetFile (old), 6);
    EXPECT_EQ (p.getParameter (param::ampGain), 0.25f);
    // The stored 0 turns the gate on because the record keeps that switch inverted.
    EXPECT_EQ (p.getParameter (param::gateOn), 1.0f);
    // Resampling is switched off by a legacy load, whatever was set before.
    EXPECT_EQ (p.getParameter (param::autoResample), 0.0f);
    // The IR path is cleared even though the record names "/ir/old.wav".
    EXPECT_EQ (p.programs().currentIrPath(), "");
    EXPECT_TRUE (p.cabPanelShown);
    EXPECT_EQ (p.programs().currentPresetName(), "Mine.osp"); // the caller names presets
    // legacyPresetDiffers compares against the file; outputVol is left out of the comparison,
    // ampGain is not.
    EXPECT_FALSE (p.legacyPresetDiffers (old));
    p.setParameter (param::outputVol, 0.9f); // not compared
    EXPECT_FALSE (p.legacyPresetDiffers (old));
    p.setParameter (param::ampGain, 0.3f);
    EXPECT_TRUE (p.legacyPresetDiffers (old));
    // Reading the record through readLegacyPresetFile also gives 6 and puts ampGain back to 0.25.
    EXPECT_EQ (p.readLegacyPresetFile (old), 6);
    EXPECT_EQ (p.getParameter (param::ampGain), 0.25f);
}

TEST (ProcessorState, LegacyFullStateFillsAllProgramsWithIdenticalChannels)
{
    std::array<LegacyRecordBytes, 24> records;
    for (size_t k = 0; k < records.size(); ++k)
    {
        // Each record gets ampGain k/24, so every program can be identified after the restore.
        records[k].stored[param::ampGain] = static_cast<float> (k) / 24.0f;
        // The stored 0.5 comes back as 1/3 on the current input-channel grid, as checked below.
        records[k].stored[param::inChannel] = 0.5f;
        records[k].name = std::string ("Old " + std::to_string (k));
        records[k].path = std::string ("/ir/" + std::to_string (k) + ".wav");
    }
    const auto state = LegacyRecordBytes::state (records);
    // 24 records make 11432 bytes; the hostile-blob test reuses that size with a different version
    // word.
    ASSERT_EQ (state.size(), 11432u);

    Processor p;
    // The current program and active channel set before the restore must survive it.
    p.setCurrentProgram (3);
    p.setActiveChannel (1);
    ASSERT_TRUE (p.restoreState (state.data(), static_cast<int> (state.size())));
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_EQ (p.getActiveChannel(), 1);
    // Each program gets identical channels holding the record's values and path, with ".osp"
    // appended to the name; the program name drops it again.
    for (int program = 0; program < 24; ++program)
    {
        const auto slot = p.programs().slotSettings (program);
        EXPECT_EQ (slot.channels[0].values, slot.channels[1].values) << program;
        EXPECT_EQ (slot.channels[0].values[param::ampGain], static_cast<float> (program) / 24.0f);
        EXPECT_EQ (slot.channels[0].values[param::inChannel], 1.0f / 3.0f);
        EXPECT_EQ (slot.channels[1].irPath, "/ir/" + juce::String (program) + ".wav");
        EXPECT_EQ (slot.channels[1].presetName, "Old " + juce::String (program) + ".osp");
        EXPECT_EQ (p.getProgramName (program), "Old " + juce::String (program));
    }
    // The live value is program 3's, 3/24, because the current program stayed 3.
    EXPECT_EQ (p.liveValue (param::ampGain), 3.0f / 24.0f);

    // The program block: both channels of the current program.
    LegacyRecordBytes one;
    one.stored[param::ampGain] = 0.5f;
    // The bytes of a single record form a legacy program block.
    const auto block = one.bytes();
    p.setCurrentProgram (7);
    // The host setter fills both channels of the current program 7 and the live values from the
    // one record.
    p.setCurrentProgramStateInformation (block.data(), static_cast<int> (block.size()));
    EXPECT_EQ (p.programs().slotSettings (7).channels[0].values[param::ampGain], 0.5f);
    EXPECT_EQ (p.programs().slotSettings (7).channels[1].values[param::ampGain], 0.5f);
    EXPECT_EQ (p.liveValue (param::ampGain), 0.5f);
}

TEST (ProcessorState, UnreadableOrHostileBlobsChangeNothing)
{
    Processor source;
    fillAllPrograms (source);
    const auto good = stateOf (source);
    // The XML text of a valid state, the base for the damaged variants below.
    const auto goodText = juce::AudioProcessor::getXmlFromBinary (good.getData(), static_cast<int> (good.getSize()))->toString();

    // Like stateEnvelope, but for juce::String, counting UTF-8 bytes, not characters.
    const auto envelope = [] (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
        // flush trims the external block to the bytes actually written, so the returned block has
        // the envelope's exact size.
        out.flush();
        return block;
    };
    // Reproducible pseudo-noise built from the index, so a failure repeats identically on every
    // run.
    juce::MemoryBlock noise (5000);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> ((i * 7919u) >> 3);
    // Same length as a 24-record legacy state, but with one byte of the version word changed, so
    // the size alone must not make it accepted.
    std::vector<unsigned char> wrongWord (11432, 0);
    wrongWord[6] = 2;
    LegacyRecordBytes bigEndian;
    // A single record whose version field is 256, the case the blob list labels a program block
    // from a big-endian machine.
    bigEndian.version = 256;
    const auto bigEndianBlock = bigEndian.bytes();

    struct Blob
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    // Each blob must be refused by both restore functions and ignored by both host setters.
    const Blob blobs[] = {
        { "noise", noise },
        { "half a state", juce::MemoryBlock (good.getData(), good.getSize() / 2) },
        { "a state without its last byte", juce::MemoryBlock (good.getData(), good.getSize() - 2) },
        { "a document cut off inside", envelope (goodText.substring (0, goodText.length() - 40)) },
        { "a document type with an entity", envelope ("<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]>" + goodText) },
        { "absurd nesting", envelope (juce::String::repeatedString ("<ostrelPatch>", 50000) + juce::String::repeatedString ("</ostrelPatch>", 50000)) },
        { "another root", envelope ("<sarvaneState program=\"3\" ampGain=\"0.9\"/>") },
        { "an empty document", envelope ("<ostrelPatch version=\"1.0\"/>") },
        { "a legacy size with another version word", juce::MemoryBlock (wrongWord.data(), wrongWord.size()) },
        { "a program block from a big-endian machine", juce::MemoryBlock (bigEndianBlock.data(), bigEndianBlock.size()) },
        { "nothing", juce::MemoryBlock() },
    };

    Processor p;
    fillAllPrograms (p);
    p.setCurrentProgram (5);
    const auto before = stateOf (p);
    for (const auto& blob : blobs)
    {
        // An empty blob is passed as a null pointer with size 0, so every reader must cope with
        // null data.
        const auto* data = blob.bytes.isEmpty() ? nullptr : blob.bytes.getData();
        const int size = static_cast<int> (blob.bytes.getSize());
        EXPECT_FALSE (p.restoreState (data, size)) << blob.what;
        EXPECT_FALSE (p.restoreCurrentProgramState (data, size)) << blob.what;
        // The host setters return nothing, so only the state comparison below can show that they
        // ignored the blob.
        p.setStateInformation (data, size);
        p.setCurrentProgramStateInformation (data, size);
        EXPECT_EQ (stateOf (p), before) << blob.what;
        EXPECT_EQ (p.getCurrentProgram(), 5) << blob.what;
    }
}

TEST (ProcessorState, HostileDocumentsChangeNothingAsPresetOrHostState)
{
    Processor p;
    fillAllPrograms (p);
    p.setCurrentProgram (5);
    const auto before = stateOf (p);
    for (const auto& shape : hostileXmlShapes())
    {
        const auto bytes = shape.text.toStdString();
        // The same text in a state envelope reaches the host-state readers; the raw bytes go to
        // the preset reader.
        const auto envelope = stateEnvelope (bytes);

        // Each hostile shape meets all three readers: as preset data it must be reported
        // notAPreset, as host or program state it must be ignored.
        finishOrAbort (shape.what, [&]
                       {
                                    EXPECT_EQ (p.loadPresetData (bytes.data(), bytes.size()), preset::PresetReading::notAPreset) << shape.what;
                                    p.setStateInformation (envelope.getData(), static_cast<int> (envelope.getSize()));
                                    p.setCurrentProgramStateInformation (envelope.getData(), static_cast<int> (envelope.getSize())); });
        // Byte-identical state after every shape shows that none of the readers applied anything.
        EXPECT_EQ (stateOf (p), before) << shape.what;
    }
}

TEST (ProcessorState, PresetsEditedByHandLoad)
{
    Processor writer;
    writer.setParameter (param::ampGain, 0.75f);
    const auto ours = writer.writePresetDocument()->toString();
    // The document without its declaration and leading whitespace, the base for the bare variant.
    const auto body = ours.fromFirstOccurrenceOf ("?>", false, false).trimStart();
    // The variants below assume the body starts at the root element; if it does not, they test
    // nothing.
    ASSERT_TRUE (body.startsWith ("<ostrelPatch"));

    // Hand edits a text editor might make; every variant must load and carry ampGain 0.75.
    const juce::String edited[] = {
        juce::String::fromUTF8 ("\xef\xbb\xbf") + ours,                                                // a byte-order mark
        ours.replace ("<DeviceName>", "<!-- darker than the factory sound -->\n  <DeviceName>"),       // a comment
        ours.replace ("\n", "\r\n"),                                                                   // CRLF line ends
        body.replace ("\n", "").replace ("  ", ""),                                                    // no declaration, no indentation
        ours.replace ("property=\"ampGain\" type=\"number\"", "type=\"number\"   property='ampGain'"), // attributes reordered, quoted otherwise
    };
    for (const auto& text : edited)
    {
        Processor p;
        const auto bytes = text.toStdString();
        EXPECT_EQ (p.loadPresetData (bytes.data(), bytes.size()), preset::PresetReading::loaded) << bytes.substr (0, 120);
        EXPECT_NEAR (p.getParameter (param::ampGain), 0.75f, continuousTolerance) << bytes.substr (0, 120);
    }
}

TEST (ProcessorState, SavingNeverLosesTheExistingFile)
{
    const TempFolder folder;
    const auto file = folder.file ("Keep.osp");
    Processor p;
    // The first save creates the file whose content must survive the failed saves below.
    ASSERT_TRUE (p.savePresetFile (file));
    const auto original = file.loadFileAsString();

    // A changed value means a successful save would change the file, so an untouched file proves
    // the save failed.
    p.setParameter (param::ampGain, 0.9f);
#if !defined(_WIN32)
    // A write that fails part-way: the file-size limit stops the new file after 1000 bytes (POSIX
    // only; Windows has no such limit).
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previousLimit{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &previousLimit), 0);
    rlimit limit = previousLimit;
    // Writing past 1000 bytes fails; SIGXFSZ is ignored just above, so the write returns an error
    // instead of ending the process.
    limit.rlim_cur = 1000;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &limit), 0);
    const bool saved = p.savePresetFile (file);
    // The limit and the handler are restored at once, before anything else writes a file.
    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), original);
    // Only Keep.osp remains, so the failed save left no partial or temporary file in the folder.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // nothing left behind
#endif

    // A target that is a folder, and a folder that cannot be made, are failures too.
    EXPECT_FALSE (p.savePresetFile (folder.folder));
    // A path below a regular file cannot get its folder created, so this save fails as well.
    EXPECT_FALSE (p.savePresetFile (file.getChildFile ("inside-a-file.osp")));
    EXPECT_EQ (file.loadFileAsString(), original);

    // With the limit lifted, the same save succeeds and the content changes.
    ASSERT_TRUE (p.savePresetFile (file));
    EXPECT_NE (file.loadFileAsString(), original);
}

// The window's scale belongs to the instance's host state only: it comes back with the state, a
// state without one (written before windows could be scaled, or the legacy block) opens at 100 %,
// hostile values clamp or fall back to 100 % and change nothing else, and neither the program
// state nor a preset file carries it.
TEST (ProcessorState, TheWindowScaleTravelsWithTheHostStateOnly)
{
    Processor a;
    fillAllPrograms (a);
    a.setCurrentProgram (5);
    // With no scale chosen, the state carries no scale attribute.
    EXPECT_FALSE (stateOf (a).toString().contains (preset::windowScaleAttribute)); // none chosen
    a.windowScale = 1.0f;
    // 100 % is left out as well, so such a state reads like one written before scaling existed.
    EXPECT_FALSE (stateOf (a).toString().contains (preset::windowScaleAttribute)); // 100 %: as an older state says
    a.windowScale = 1.5f;
    const auto state = stateOf (a);
    {
        Processor b;
        ASSERT_TRUE (b.restoreState (state.getData(), static_cast<int> (state.getSize())));
        EXPECT_FLOAT_EQ (b.windowScale.load(), 1.5f);
        expectSamePrograms (a, b);
        // Rewritten, the restored state is the same bytes, the scale included.
        EXPECT_EQ (stateOf (b), state);
    }

    juce::MemoryBlock program;
    a.getCurrentProgramStateInformation (program);
    // The program state and the preset file never carry the scale.
    EXPECT_FALSE (program.toString().contains (preset::windowScaleAttribute));
    const TempFolder folder;
    ASSERT_TRUE (a.savePresetFile (folder.file ("Scaled.osp")));
    EXPECT_FALSE (folder.file ("Scaled.osp").loadFileAsString().contains (preset::windowScaleAttribute));

    // The state parsed back to XML so that each case can edit only the scale attribute.
    const auto document = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (document, nullptr);
    struct Case
    {
        const char* text; // nullptr: no attribute
        float scale;
    };
    // Values in range are kept, 1e9 clamps to 2, and a missing value, NaN, infinities, zero,
    // negatives, overflowing or non-numeric text give 1.0; the last case equals b's starting 1.75,
    // so it cannot show a change.
    const Case cases[] = {
        { nullptr, 1.0f },
        { "1.25", 1.25f },
        { "2", 2.0f },
        { "nan", 1.0f },
        { "inf", 1.0f },
        { "-inf", 1.0f },
        { "0", 1.0f },
        { "-3", 1.0f },
        { "1e9", 2.0f },
        { "1e999", 1.0f },
        { "text", 1.0f },
        { "", 1.0f },
        { "  1.75xyz", 1.75f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text == nullptr ? "none" : c.text);
        // A copy per case, so every edit starts from the unedited document.
        auto edited = *document;
        if (c.text == nullptr)
            edited.removeAttribute (preset::windowScaleAttribute);
        else
            edited.setAttribute (preset::windowScaleAttribute, c.text);
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (edited, blob);
        Processor b;
        // Starting at 1.75 makes a fall back to 1.0 visible.
        b.windowScale = 1.75f;
        ASSERT_TRUE (b.restoreState (blob.getData(), static_cast<int> (blob.getSize())));
        EXPECT_FLOAT_EQ (b.windowScale.load(), c.scale);
        // A bad scale value never stops the programs from loading.
        expectSamePrograms (a, b);
    }

    // The legacy block, from before windows could be scaled.
    std::array<LegacyRecordBytes, 24> records;
    // Default records are enough; the legacy block carries no scale.
    const auto legacy = LegacyRecordBytes::state (records);
    Processor b;
    b.windowScale = 1.75f;
    ASSERT_TRUE (b.restoreState (legacy.data(), static_cast<int> (legacy.size())));
    // A legacy state resets the scale to 100 %.
    EXPECT_FLOAT_EQ (b.windowScale.load(), 1.0f);
}
