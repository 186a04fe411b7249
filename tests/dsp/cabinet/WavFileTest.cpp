// The impulse-response file reader: decodings of every supported format, and files from anywhere:
// every refusal leaves nothing loaded, no header makes it read past the file or allocate by a claim.
#include "cabinet/WavFile.h"
#include "WavBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
using namespace sarvane::testing;
using sarvane::WavFile;

// One decoding case: the header to write, the raw data bytes after it, and the doubles `getSample`
// must return in order.
struct Decoding
{
    const char* name;
    WavHeader header;
    std::string data;
    std::vector<double> expected;
};

// Integers map so the positive maximum is 1.0 and the negative minimum is -1.0: 16-bit 1 gives
// 1/32767 but -1 gives -1/32768, so the two signs scale differently. Float NaN and infinity read
// as 0.0, while a finite 3e38f passes through unchanged.
TEST (WavFile, DecodesEachFormatToDoubles)
{
    const double inf = std::numeric_limits<float>::infinity();
    const Decoding cases[] = {
        { "16-bit", WavHeader().bits (16), pcm16 ({ 32767, -32768, 1, -1, 0 }), { 1.0, -1.0, 1.0 / 32767.0, -0x1p-15, 0.0 } },
        { "24-bit", WavHeader().bits (24), le24 (0x7FFFFF) + le24 (0x800000) + le24 (0xFFFFFF) + le24 (1), { 1.0, -1.0, -0x1p-23, 1.0 / 8388607.0 } },
        { "32-bit integer", WavHeader().bits (32), le32 (INT_MAX) + le32 (0x80000000u) + le32 (0xFFFFFFFFu), { 1.0, -1.0, -0x1p-31 } },
        { "32-bit float", WavHeader().tag (3).bits (32), float32 ({ 0.5f, -1.25f, std::nanf (""), static_cast<float> (inf), 3.0e38f }), { 0.5, -1.25, 0.0, 0.0, static_cast<double> (3.0e38f) } },
        { "stereo, interleaved", WavHeader().channels (2).rate (96000), pcm16 ({ 32767, 0, 0, -32768 }), { 1.0, 0.0, 0.0, -1.0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file is read twice: `check` and `read` must agree on every supported format.
        const TempFile file (wavBytes (c.header, c.data));
        WavFile wav;
        EXPECT_TRUE (wav.check (file.path()));
        ASSERT_TRUE (wav.read (file.path()));
        EXPECT_EQ (wav.getSampleRate(), static_cast<int> (c.header.sampleRate));
        EXPECT_EQ (wav.getNumChannels(), c.header.channelCount);
        // Stereo data counts values, not frames: two interleaved frames give four samples.
        ASSERT_EQ (wav.getNumSamples(), static_cast<int> (c.expected.size()));
        for (int i = 0; i < wav.getNumSamples(); ++i)
            EXPECT_EQ (wav.getSample (i), c.expected[static_cast<size_t> (i)]) << "value " << i;
        // Indices outside 0 … count-1 read as 0.0 instead of failing.
        EXPECT_EQ (wav.getSample (-1), 0.0);
        EXPECT_EQ (wav.getSample (wav.getNumSamples()), 0.0);
    }
}

// Every refused input must leave the reader at its empty defaults: no samples, sample rate 1 and
// one channel.
TEST (WavFile, RefusesWhatItCannotUseAndKeepsNothing)
{
    const std::string twoValues = pcm16 ({ 100, 200 });
    const std::string good = wavBytes (WavHeader(), twoValues);
    struct Refusal
    {
        const char* name;
        std::string bytes;
    };
    const Refusal cases[] = {
        { "empty file", "" },
        { "shorter than the RIFF header", "RIFF" },
        { "not RIFF", "RIFX" + good.substr (4) },
        { "not WAVE", good.substr (0, 8) + "AVI " + good.substr (12) },
        { "8-bit", wavBytes (WavHeader().bits (8), "\x80\x81") },
        { "64-bit float", wavBytes (WavHeader().tag (3).bits (64), std::string (16, '\0')) },
        { "extensible format tag", wavBytes (WavHeader().tag (0xFFFE), twoValues) },
        { "compressed format tag", wavBytes (WavHeader().tag (2), twoValues) },
        { "no channels", wavBytes (WavHeader().channels (0).align (2), twoValues) },
        { "block alignment 0", wavBytes (WavHeader().align (0), twoValues) },
        { "sample rate 0", wavBytes (WavHeader().rate (0), twoValues) },
        { "sample rate beyond an int", wavBytes (WavHeader().rate (0x80000000u), twoValues) },
        { "no data chunk", good.substr (0, 36) },
        { "data tag missing, two fmt ids", good.substr (0, 36) + "fmt " + twoValues },
        { "format chunk cut by the end", good.substr (0, 30) },
        { "data header cut by the end", good.substr (0, 40) },
        { "empty data chunk", wavBytes (WavHeader(), "") },
        { "less than one value", wavBytes (WavHeader(), "\x01") },
    };
    // Each case uses a fresh reader, so the defaults checked below come from the refusal alone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const TempFile file (c.bytes);
        WavFile wav;
        EXPECT_FALSE (wav.check (file.path()));
        EXPECT_FALSE (wav.read (file.path()));
        EXPECT_FALSE (wav.isLoaded());
        EXPECT_EQ (wav.getNumSamples(), 0);
        EXPECT_EQ (wav.getSampleRate(), 1);
        EXPECT_EQ (wav.getNumChannels(), 1);
        EXPECT_TRUE (wav.getSamples().empty());
    }

    // One reader is reused for an empty path, a missing file and a directory; each is refused by
    // both `check` and `read`.
    WavFile wav;
    for (const char* path : { "", "/nonexistent/folder/ir.wav", "/tmp" })
    {
        EXPECT_FALSE (wav.check (path)) << path;
        EXPECT_FALSE (wav.read (path)) << path;
    }
}

// A failed read clears what the earlier successful read loaded, so the reader never keeps stale
// samples.
TEST (WavFile, AFailedReadDropsWhatAnEarlierReadLoaded)
{
    const TempFile good (wavBytes (WavHeader(), pcm16 ({ 1000 })));
    const TempFile bad (wavBytes (WavHeader().bits (8), "\x10"));
    WavFile wav;
    ASSERT_TRUE (wav.read (good.path()));
    EXPECT_FALSE (wav.read (bad.path()));
    EXPECT_FALSE (wav.isLoaded());
    EXPECT_EQ (wav.getSample (0), 0.0);
}

// The count comes from the bytes actually present, not from the header's claims. For padded
// frames, 16 bytes at alignment 8 make 2 frames of 2 values, so 4. At alignment 1, 4 bytes would
// claim 4 frames × 2 = 8 values; the count is capped at 4 bytes / 2 bytes per value = 2.
TEST (WavFile, CountsOnlyTheValuesTheFileHolds)
{
    struct Case
    {
        const char* name;
        WavHeader header;
        std::string data;
        int expectedCount;
    };
    const Case cases[] = {
        // A header claiming 4 GiB over three values reads the three, allocating for three.
        { "data size beyond the file", WavHeader().claim (0xFFFFFFFFu), pcm16 ({ 1, 2, 3 }), 3 },
        // Stereo frames padded to 8 bytes: one frame per 8 bytes, two values each.
        { "padded frames", WavHeader().channels (2).align (8), pcm16 ({ 1, 2, 3, 4, 5, 6, 7, 8 }), 4 },
        // A block alignment below the values' width would claim 8 values in 4 bytes.
        { "block alignment below the values", WavHeader().channels (2).align (1), pcm16 ({ 1, 2 }), 2 },
        // A frame count that channels multiply far beyond the bytes present.
        { "huge channel count", WavHeader().channels (65535).align (2), pcm16 ({ 1, 2, 3 }), 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const TempFile file (wavBytes (c.header, c.data));
        WavFile wav;
        ASSERT_TRUE (wav.read (file.path()));
        EXPECT_EQ (wav.getNumSamples(), c.expectedCount);
        // Every case's first value is 16-bit 1, so it must decode to 1/32767 however the header
        // distorts the layout.
        EXPECT_EQ (wav.getSample (0), 1.0 / 32767.0);
    }
}

TEST (WavFile, ReadStartKeepsOnlyTheFirstValuesItIsAskedFor)
{
    // 1000 values from -3000 to 3993 in steps of 7 fit in 16 bits and form 500 stereo frames.
    std::vector<int> values (1000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int> (i) * 7 - 3000;
    const TempFile file (wavBytes (WavHeader().channels (2).rate (96000), pcm16 (values)));
    WavFile whole;
    ASSERT_TRUE (whole.read (file.path()));
    EXPECT_EQ (whole.valuesInFile(), 1000);

    struct Case
    {
        std::int64_t asked;
        int kept;
    };
    // The callback's answer is clamped to 0 … values in file: asking 5000 keeps 1000 and asking -1
    // keeps none. Throughout, `valuesInFile` still reports 1000.
    for (const auto& c : { Case{ 10, 10 }, Case{ 999, 999 }, Case{ 5000, 1000 }, Case{ -1, 0 } })
    {
        SCOPED_TRACE (c.asked);
        WavFile start;
        WavFile::Contents told;
        // The callback receives the header's channels, sample rate and value count before any
        // samples are kept, and its return value sets how many to keep.
        ASSERT_TRUE (start.readStart (file.path(), [&] (const WavFile::Contents& contents)
                                      {
            told = contents;
            return c.asked; }));
        EXPECT_EQ (told.channels, 2);
        EXPECT_EQ (told.sampleRate, 96000);
        EXPECT_EQ (told.values, 1000);
        EXPECT_EQ (start.getNumSamples(), c.kept);
        EXPECT_EQ (start.valuesInFile(), 1000);
        for (int i = 0; i < c.kept; ++i)
            ASSERT_EQ (start.getSample (i), whole.getSample (i)) << i;
    }

    // A file it refuses asks nothing.
    WavFile refused;
    bool asked = false;
    EXPECT_FALSE (refused.readStart ("/nonexistent/ir.wav", [&] (const WavFile::Contents&)
                                     {
        asked = true;
        return std::int64_t{ 1 }; }));
    EXPECT_FALSE (asked);
    EXPECT_EQ (refused.valuesInFile(), 0);
}

// RIFF header 12 bytes + format chunk 24 + LIST chunk 12 + junk header 8 = 56. So junk of 65476
// puts "data" at 65532, and 65477 starts it at 65533, across the 65536 boundary. Length 0 leaves
// the junk chunk out entirely.
TEST (WavFile, FindsTheChunksByScanningPastOtherChunks)
{
    // A LIST chunk before the data, and a junk chunk that puts the "data" id at 65532 … 65536:
    // last inside the reader's first 64 KiB scanning block, across its end, first of the next.
    const std::string list = "LIST" + le32 (4) + "INFO";
    for (std::size_t junkLength : { std::size_t{ 0 }, std::size_t{ 65476 }, std::size_t{ 65477 }, std::size_t{ 65478 }, std::size_t{ 65479 }, std::size_t{ 65480 } })
    {
        SCOPED_TRACE (junkLength);
        const std::string junk = junkLength > 0 ? "junk" + le32 (static_cast<std::uint32_t> (junkLength)) + std::string (junkLength, 'x') : std::string();
        // Reading from a string stream exercises the stream overload of `read`, with no file on
        // disk.
        std::istringstream bytes (wavBytes (WavHeader(), pcm16 ({ 32767, -32768 }), list + junk));
        WavFile wav;
        ASSERT_TRUE (wav.read (bytes));
        ASSERT_EQ (wav.getNumSamples(), 2);
        // The second value checks that the data chunk was read from its start, not from a shifted
        // offset.
        EXPECT_EQ (wav.getSample (1), -1.0);
    }
}

} // namespace
