/*
 * Tests the reader for the old preset format. convertValue maps one stored float to a parameter
 * value, or to nothing when the float is not finite. decodeRecord turns one fixed-size record into
 * channel values, preset name, impulse response path, a panel flag and the version word.
 * readProgramBlock, readPresetFile and readStateBlock each apply their own size, magic and version
 * checks before decoding. presetDiffers compares a stored record with current parameter values.
 * LegacyRecordBytes builds record bytes with chosen fields, so each test sets only what it checks.
 */
#include <LegacyRecordBytes.h>
#include <presets/LegacyPreset.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace sarvane;
using namespace sarvane::preset;

using RecordBytes = sarvane::testing::LegacyRecordBytes;

TEST (LegacyPreset, ConvertsEveryStoredValue)
{
    struct Case
    {
        int index;
        float stored;
        float value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The cases below work as follows. Toggles are on for any stored value above 0 (bypass 0.3
    // gives 1, cabIrType −1 gives 0). The inverted toggles flip this, so limiterOn 0.2 gives 0 and
    // cabOn2 −0.5 gives 1. The input mode maps 0, 0.5 and 1 to steps of a third, and 5 is clamped
    // to 2/3. Amplifier and cabinet types land on 0, 0.5 or 1, and microphone types on thirds.
    // Plain levels are only clamped to 0 … 1.
    const Case cases[] = {
        { param::bypass, 0.3f, 1.0f },
        { param::bypass, 0.0f, 0.0f },
        { param::ampChannel, 1.0f, 1.0f },
        { param::cabIrType, -1.0f, 0.0f },
        { param::micAngle2, 0.5f, 1.0f },
        // stored inverted
        { param::gateOn, 0.0f, 1.0f },
        { param::gateOn, 1.0f, 0.0f },
        { param::hiq, 0.0f, 1.0f },
        { param::limiterOn, 0.2f, 0.0f },
        { param::cabOn1, 1.0f, 0.0f },
        { param::cabOn2, 0.0f, 1.0f },
        { param::cabOn2, -0.5f, 1.0f },
        // three input modes
        { param::inChannel, 0.0f, 0.0f },
        { param::inChannel, 0.5f, 1.0f / 3.0f },
        { param::inChannel, 1.0f, 2.0f / 3.0f },
        { param::inChannel, 5.0f, 2.0f / 3.0f },
        { param::ampType, 0.7f, 1.0f },
        { param::ampType, 0.3f, 0.5f },
        { param::cabType1, 0.3f, 0.5f },
        { param::cabType2, 1.0f, 1.0f },
        { param::micType1, 0.5f, 2.0f / 3.0f },
        { param::micType2, -2.0f, 0.0f },
        // unchanged, within 0 … 1
        { param::ampGain, 0.37f, 0.37f },
        { param::micRatio, 1.7f, 1.0f },
        { param::outputVol, -0.2f, 0.0f },
    };
    // The comparison is exact, so each converted value must equal its grid step bit for bit.
    for (const auto& c : cases)
        EXPECT_EQ (legacy::convertValue (c.index, c.stored), c.value) << c.index << " " << c.stored;

    // A value that is not a number, or infinite, leaves the parameter alone.
    for (const int index : { int (param::bypass), int (param::gateOn), int (param::inChannel), int (param::ampGain) })
    {
        EXPECT_FALSE (legacy::convertValue (index, nan).has_value()) << index;
        EXPECT_FALSE (legacy::convertValue (index, std::numeric_limits<float>::infinity()).has_value()) << index;
    }

    // A stored gateOn of 1 decodes to 0, because that toggle is inverted. The stored name gains
    // ".osp", an empty path field gives an empty path, and panel 1 shows the cabinet panel.
    RecordBytes record;
    record.stored[param::gateOn] = 1.0f;
    record.stored[param::ampGain] = 0.625f;
    record.panel = 1;
    const auto bytes = record.bytes();
    const auto decoded = legacy::decodeRecord (bytes.data());
    EXPECT_EQ (decoded.channel.values[param::gateOn], 0.0f);
    EXPECT_EQ (decoded.channel.values[param::ampGain], 0.625f);
    EXPECT_EQ (decoded.channel.values[param::autoResample], 0.0f);
    EXPECT_EQ (decoded.channel.presetName, juce::String ("Clean.osp"));
    EXPECT_EQ (decoded.channel.irPath, juce::String());
    EXPECT_TRUE (decoded.cabPanelShown);
    EXPECT_EQ (decoded.versionWord, 1);
}

TEST (LegacyPreset, TextFieldsEndAtTheirZeroByteOrTheirEnd)
{
    struct Case
    {
        const char* what;
        std::string name;
        std::string path;
        std::optional<juce::String> presetName;
        juce::String irPath;
    };
    const auto full = [] (size_t n, char c)
    { return std::string (n, c); };
    // 1 + 254 + 4 = 259 bytes, the most the path field can give back.
    const auto longest = "/" + std::string (254, 'p') + ".wav"; // 259 bytes
    // A 28-byte name with no zero byte is read to the field's end. A 260-byte path with no zero
    // byte is refused. Latin-1 bytes are converted to UTF-8. A path of 200 bytes of 0xE9 becomes
    // 400 bytes of UTF-8, which is over 259, so it is refused. An empty name gives no name, so the
    // channel keeps its own.
    const Case cases[] = {
        { "plain", std::string ("Lead"), std::string ("/ir/room.wav"), juce::String ("Lead.osp"), "/ir/room.wav" },
        { "a name field without a zero byte", full (28, 'n'), "empty", juce::String (std::string (28, 'n')) + ".osp", {} },
        { "a path field without a zero byte is refused", "x", full (260, 'p'), juce::String ("x.osp"), {} },
        { "the longest path that fits", std::string ("x"), std::string (longest), juce::String ("x.osp"), juce::String (longest) },
        { "Latin-1 bytes", std::string ("Caf\xe9"), std::string ("/ir/\xe9t\xe9.wav"), juce::String::fromUTF8 ("Caf\xc3\xa9.osp"), juce::String::fromUTF8 ("/ir/\xc3\xa9t\xc3\xa9.wav") },
        { "Latin-1 that grows past 259 bytes of UTF-8", "x", full (200, '\xe9'), juce::String ("x.osp"), {} },
        { "an empty name keeps the channel's own", std::string (""), "empty", std::nullopt, {} },
    };
    for (const auto& c : cases)
    {
        RecordBytes record;
        record.name = c.name;
        record.path = c.path;
        auto bytes = record.bytes();
        // The bytes after each field are not text: a reader that looks past the field shows them.
        if (c.name.size() == 28)
            bytes[36] = 'X';
        const auto decoded = legacy::decodeRecord (bytes.data());
        EXPECT_EQ (decoded.channel.presetName, c.presetName) << c.what;
        EXPECT_EQ (decoded.channel.irPath, c.irPath) << c.what;
    }
}

// Each reader has its own acceptance rules, checked one at a time.
TEST (LegacyPreset, AcceptsBlocksAndFilesByTheirOwnChecks)
{
    RecordBytes good;
    const auto record = good.bytes();

    // Host blocks: exact size and version word 1; the magic is not examined.
    EXPECT_TRUE (legacy::readProgramBlock (record.data(), record.size()).has_value());
    RecordBytes noMagic;
    noMagic.magic = false;
    const auto withoutMagic = noMagic.bytes();
    EXPECT_TRUE (legacy::readProgramBlock (withoutMagic.data(), withoutMagic.size()).has_value());
    RecordBytes bigEndian;
    // A version word of 256 fails the block check, which wants exactly 1, but passes as a file,
    // whose version word is not examined.
    bigEndian.version = 256;
    const auto swapped = bigEndian.bytes();
    EXPECT_FALSE (legacy::readProgramBlock (swapped.data(), swapped.size()).has_value());
    // Blocks must be exactly one record: one byte short and one byte long are both refused.
    EXPECT_FALSE (legacy::readProgramBlock (record.data(), record.size() - 1).has_value());
    auto longer = record;
    longer.push_back (0);
    EXPECT_FALSE (legacy::readProgramBlock (longer.data(), longer.size()).has_value());

    // Preset files: the magic and at least a record; the version word is not examined, and
    // anything after the record is ignored.
    EXPECT_TRUE (legacy::readPresetFile (swapped.data(), swapped.size()).has_value());
    EXPECT_TRUE (legacy::readPresetFile (longer.data(), longer.size()).has_value());
    EXPECT_FALSE (legacy::readPresetFile (withoutMagic.data(), withoutMagic.size()).has_value());
    EXPECT_FALSE (legacy::readPresetFile (record.data(), record.size() - 1).has_value());
    EXPECT_FALSE (legacy::readPresetFile (nullptr, 0).has_value());

    // Full state: an 8-byte header with version word 1 at offset 6, then 24 records.
    std::vector<unsigned char> state (legacy::stateSize, 0);
    // The version word goes at offset 6, and the records follow the 8-byte header back to back,
    // starting at offset 8.
    state[6] = 1;
    for (size_t k = 0; k < 24; ++k)
    {
        RecordBytes r;
        // k / 32 is exact in a float, so slot 23 must decode to exactly 0.71875.
        r.stored[param::ampGain] = static_cast<float> (k) / 32.0f;
        r.name = std::string ("Slot" + std::to_string (k));
        const auto bytes = r.bytes();
        std::copy (bytes.begin(), bytes.end(), state.begin() + static_cast<std::ptrdiff_t> (8 + k * legacy::recordSize));
    }
    const auto slots = legacy::readStateBlock (state.data(), state.size());
    ASSERT_TRUE (slots.has_value());
    EXPECT_EQ ((*slots)[23].values[param::ampGain], 23.0f / 32.0f);
    EXPECT_EQ ((*slots)[7].presetName, juce::String ("Slot7.osp"));
    // A state one byte short, or one with version word 0, is refused as a whole.
    EXPECT_FALSE (legacy::readStateBlock (state.data(), state.size() - 1).has_value());
    state[6] = 0;
    EXPECT_FALSE (legacy::readStateBlock (state.data(), state.size()).has_value());
}

TEST (LegacyPreset, DiffersOnlyWhereALoadWouldChangeTheSound)
{
    RecordBytes record;
    record.stored[param::ampGain] = 0.5f;
    record.stored[param::outputVol] = 0.9f;
    record.stored[param::micRatio] = 0.1f;
    record.stored[param::ampType] = 0.6f; // index 2 of the old grid: value 1.0
    const auto bytes = record.bytes();

    std::array<float, param::count> current{};
    const auto decoded = legacy::decodeRecord (bytes.data());
    // Starts from the record's own decoded values, with 0 where a parameter has none, so any
    // difference comes only from the changes made below.
    for (size_t i = 0; i < current.size(); ++i)
        current[i] = decoded.channel.values[i].value_or (0.0f);
    // Output level and microphone mix are not compared.
    current[param::outputVol] = 0.1f;
    current[param::micRatio] = 0.7f;
    // Changing only the uncompared output level and microphone mix leaves the preset equal.
    EXPECT_FALSE (legacy::presetDiffers (bytes.data(), bytes.size(), current));

    struct Case
    {
        int index;
        float value;
        bool differs;
    };
    // The gain tolerance lies between 0.00005 (still equal) and 0.0002 (different). A choice
    // parameter is compared by choice index, so 0.9 and the stored 0.6 both pick value 1.0, while
    // 0.4 picks another. A toggle moved from its decoded value always differs.
    const Case cases[] = {
        { param::ampGain, 0.50005f, false },
        { param::ampGain, 0.5002f, true },
        { param::ampType, 0.9f, false }, // the same choice index
        { param::ampType, 0.4f, true },
        { param::gateOn, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        auto changed = current;
        changed[static_cast<size_t> (c.index)] = c.value;
        EXPECT_EQ (legacy::presetDiffers (bytes.data(), bytes.size(), changed), c.differs) << c.index << " " << c.value;
    }

    // Only versions 1 and 256 are compared.
    auto changed = current;
    changed[param::ampGain] = 0.9f;
    EXPECT_TRUE (legacy::presetDiffers (bytes.data(), bytes.size(), changed));
    RecordBytes otherVersion = record;
    otherVersion.version = 2;
    const auto other = otherVersion.bytes();
    // The same large gain change on a version-2 record reports no difference, because that version
    // is not compared.
    EXPECT_FALSE (legacy::presetDiffers (other.data(), other.size(), changed));
}
