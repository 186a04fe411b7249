/*
 * Parses a WAV file from any seekable byte stream into interleaved doubles; path overloads open
 * the file and pass it on as a stream. readLayout checks the RIFF header, scans for the format and
 * data ids and reads both headers. It turns them into a Layout: the checked format, the first data
 * byte, and a value count bounded by the bytes present. readValues then decodes that many values
 * from dataStart. readStart joins the two, asking the Keep callback how many values to hold, and
 * sets the loaded state only after every value has been read.
 */
#include "cabinet/WavFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace sarvane
{
namespace
{
constexpr std::size_t scanBlockSize = 65536;

std::uint16_t le16 (const unsigned char* p) noexcept { return static_cast<std::uint16_t> (p[0] | (p[1] << 8)); }

std::uint32_t le32 (const unsigned char* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}

/** Signed integers: positive values scale by the largest positive code, the rest by the power of
    two, so that the full negative code reads −1 and the full positive code +1. */
double decode16 (const unsigned char* p) noexcept
{
    // A 16-bit code of −32768 gives −1.0 and 32767 gives +1.0; the cast to int16 makes codes from
    // 0x8000 up negative.
    const auto v = static_cast<std::int16_t> (le16 (p));
    return v > 0 ? v / 32767.0 : v * 0x1p-15;
}

double decode24 (const unsigned char* p) noexcept
{
    auto v = static_cast<std::int32_t> (p[0] | (p[1] << 8) | (p[2] << 16));
    // Sign-extends the 24-bit code: the bytes 00 00 80 give 0x800000, which becomes −8388608 and
    // reads −1.0.
    if ((v & 0x800000) != 0)
        v -= 0x1000000;
    return v > 0 ? v / 8388607.0 : v * 0x1p-23;
}

double decode32 (const unsigned char* p) noexcept
{
    const auto v = static_cast<std::int32_t> (le32 (p));
    return v > 0 ? v / 2147483647.0 : v * 0x1p-31;
}

double decodeFloat (const unsigned char* p) noexcept
{
    const auto v = std::bit_cast<float> (le32 (p));
    return std::isfinite (v) ? static_cast<double> (v) : 0.0;
}

/** The size of a seekable stream, or −1. */
std::int64_t streamSize (std::istream& file)
{
    // Clears earlier failure flags, which would otherwise make the seek do nothing; a stream that
    // cannot seek ends in a failed state, so the result is −1.
    file.clear();
    file.seekg (0, std::ios::end);
    const auto end = static_cast<std::int64_t> (file.tellg());
    file.clear();
    return file ? end : -1;
}

/** Reads exactly `count` bytes at `position`; false when they are not all inside the file. */
bool readAt (std::istream& file, std::int64_t fileSize, std::int64_t position, unsigned char* destination, std::size_t count)
{
    // The bounds check comes before any seek, so a header field pointing past the end fails here
    // instead of reading a partial buffer.
    if (position < 0 || position + static_cast<std::int64_t> (count) > fileSize)
        return false;
    file.clear();
    file.seekg (position);
    file.read (reinterpret_cast<char*> (destination), static_cast<std::streamsize> (count));
    return file.gcount() == static_cast<std::streamsize> (count);
}

std::filesystem::path pathFromUtf8 (std::string_view utf8Path)
{
    // Copies the bytes into a u8string so that std::filesystem::path takes them as UTF-8 rather
    // than in the platform's narrow encoding.
    std::u8string text (utf8Path.size(), u8'\0');
    std::memcpy (text.data(), utf8Path.data(), utf8Path.size());
    return std::filesystem::path (text);
}

/** Opens a regular file for reading as bytes; nothing for an empty path, a folder or a device. */
std::optional<std::ifstream> openFile (std::string_view utf8Path)
{
    if (utf8Path.empty())
        return std::nullopt;
    const auto path = pathFromUtf8 (utf8Path);
    std::error_code error;
    if (!std::filesystem::is_regular_file (path, error))
        return std::nullopt;
    std::ifstream file (path, std::ios::binary);
    if (!file.is_open())
        return std::nullopt;
    return file;
}
} // namespace

std::optional<WavFile::Layout> WavFile::readLayout (std::istream& file)
{
    const auto fileSize = streamSize (file);
    if (fileSize <= 0)
        return std::nullopt;

    std::array<unsigned char, 12> riff{};
    if (!readAt (file, fileSize, 0, riff.data(), riff.size()) || std::memcmp (riff.data(), "RIFF", 4) != 0 || std::memcmp (riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;

    // The first two matches of either id, scanning byte by byte; consecutive blocks overlap by
    // three bytes so that an id across a block boundary is seen exactly once.
    std::int64_t fmtPos = 0, dataPos = 0;
    int matches = 0;
    std::vector<unsigned char> block (scanBlockSize);
    for (std::int64_t blockStart = 0; matches < 2 && blockStart + 4 <= fileSize;)
    {
        const auto length = static_cast<std::size_t> (std::min<std::int64_t> (static_cast<std::int64_t> (block.size()), fileSize - blockStart));
        if (!readAt (file, fileSize, blockStart, block.data(), length))
            return std::nullopt;
        for (std::size_t i = 0; i + 4 <= length && matches < 2; ++i)
        {
            if (std::memcmp (block.data() + i, "fmt ", 4) == 0)
            {
                fmtPos = blockStart + static_cast<std::int64_t> (i);
                ++matches;
            }
            else if (std::memcmp (block.data() + i, "data", 4) == 0)
            {
                dataPos = blockStart + static_cast<std::int64_t> (i);
                ++matches;
            }
        }
        if (blockStart + static_cast<std::int64_t> (length) >= fileSize)
            break;
        // Steps back three bytes: the inner loop stops at position length − 4, so positions length
        // − 3 to length − 1 are tried in the next block. With 65536-byte blocks the second block
        // starts at 65533.
        blockStart += static_cast<std::int64_t> (length) - 3;
    }
    // Two matches of the same id leave the other chunk missing; neither id can sit at offset 0,
    // where "RIFF" is.
    if (matches < 2 || fmtPos == 0 || dataPos == 0)
        return std::nullopt;

    // The format fields sit at fixed offsets from the id: 4 bytes of id, 4 of size, then 16 bytes
    // of fields, 24 in all. The data header is its id and its 32-bit size.
    std::array<unsigned char, 24> fmt{};
    std::array<unsigned char, 8> data{};
    if (!readAt (file, fileSize, fmtPos, fmt.data(), fmt.size()) || !readAt (file, fileSize, dataPos, data.data(), data.size()))
        return std::nullopt;

    Layout layout;
    auto& f = layout.format;
    f.chunkSize = le32 (&fmt[4]);
    f.formatTag = le16 (&fmt[8]);
    f.channels = le16 (&fmt[10]);
    f.sampleRate = le32 (&fmt[12]);
    f.byteRate = le32 (&fmt[16]);
    f.blockAlign = le16 (&fmt[20]);
    f.bitsPerSample = le16 (&fmt[22]);

    if (f.formatTag != 1 && f.formatTag != 3)
        return std::nullopt;
    // A zero channel count, alignment or rate would divide by zero below or describe no audio. A
    // rate above INT_MAX could not be returned as the int of Contents and getSampleRate.
    if (f.channels == 0 || f.blockAlign == 0 || f.sampleRate == 0 || f.sampleRate > static_cast<std::uint32_t> (INT_MAX))
        return std::nullopt;

    layout.dataStart = dataPos + 8;
    // The claimed size is capped by what follows dataStart; the 8-byte read above puts dataStart
    // inside the file, so bytes is never negative.
    const auto bytes = std::min<std::int64_t> (le32 (&data[4]), fileSize - layout.dataStart);
    // At least 1, so a bit depth under 8 cannot divide by zero here; hasSupportedBitDepth refuses
    // such depths afterwards.
    const auto bytesPerValue = std::max (1, f.bitsPerSample / 8);
    // Both bounds apply: frames times channels, and whole values of the declared width. For 1000
    // bytes of 16-bit stereo, an alignment of 4 gives min(500, 500) = 500, 6 gives min(332, 500) =
    // 332, and 1 gives min(2000, 500) = 500.
    layout.valueCount = std::min ((bytes / f.blockAlign) * f.channels, bytes / bytesPerValue);
    // The cap at maxValues keeps the count within the int fields and bounds the allocation.
    if (layout.valueCount <= 0 || layout.valueCount > maxValues)
        return std::nullopt;
    return layout;
}

bool WavFile::hasSupportedBitDepth (const FormatHeader& f) noexcept
{
    return f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
}

bool WavFile::readValues (std::istream& file, const Layout& layout, std::int64_t valuesKept)
{
    const auto& f = layout.format;
    const int width = f.bitsPerSample / 8;
    // The width picks the decoder; at 32 bits, format tag 3 chooses float and tag 1 signed
    // integer.
    double (*const decode) (const unsigned char*) noexcept = f.bitsPerSample == 16   ? decode16
                                                             : f.bitsPerSample == 24 ? decode24
                                                             : f.formatTag == 3      ? decodeFloat
                                                                                     : decode32;

    samples.assign (static_cast<std::size_t> (valuesKept), 0.0);
    file.clear();
    file.seekg (layout.dataStart);

    // Whole values per 64 KiB block, so no value is split between two reads: at 24 bits, 21845
    // values fill 65535 bytes.
    const std::size_t valuesPerBlock = scanBlockSize / static_cast<std::size_t> (width);
    std::vector<unsigned char> bytes (valuesPerBlock * static_cast<std::size_t> (width));
    for (std::size_t done = 0; done < samples.size();)
    {
        const auto count = std::min (valuesPerBlock, samples.size() - done);
        const auto length = static_cast<std::streamsize> (count * static_cast<std::size_t> (width));
        file.read (reinterpret_cast<char*> (bytes.data()), length);
        // A short read fails the whole load, and readStart then releases the partly filled values.
        if (file.gcount() != length)
            return false;
        for (std::size_t k = 0; k < count; ++k)
            samples[done + k] = decode (bytes.data() + k * static_cast<std::size_t> (width));
        done += count;
    }
    return true;
}

bool WavFile::read (std::istream& file)
{
    return readStart (file, [] (const Contents& contents)
                      { return contents.values; });
}

bool WavFile::readStart (std::istream& file, const Keep& keep)
{
    // Released first so that a refused file leaves nothing loaded rather than the previous file's
    // values.
    release();
    const auto layout = readLayout (file);
    if (!layout || !hasSupportedBitDepth (layout->format))
        return false;
    const Contents contents{ static_cast<int> (layout->format.channels), static_cast<int> (layout->format.sampleRate), layout->valueCount };
    // The callback's answer is clamped to 0 … valueCount: asking for 10000 values of a 6000-value
    // file keeps 6000, and a negative answer keeps none but still loads.
    const auto count = std::clamp<std::int64_t> (keep (contents), 0, layout->valueCount);
    if (!readValues (file, *layout, count))
    {
        release();
        return false;
    }
    format = layout->format;
    sampleCount = static_cast<int> (count);
    fileValueCount = layout->valueCount;
    loaded = true;
    return true;
}

bool WavFile::check (std::istream& file)
{
    const auto layout = readLayout (file);
    return layout && hasSupportedBitDepth (layout->format);
}

bool WavFile::read (std::string_view utf8Path)
{
    // Released before opening, so a path that cannot be opened also clears the earlier file.
    release();
    auto file = openFile (utf8Path);
    return file && read (*file);
}

bool WavFile::readStart (std::string_view utf8Path, const Keep& keep)
{
    release();
    auto file = openFile (utf8Path);
    return file && readStart (*file, keep);
}

bool WavFile::check (std::string_view utf8Path)
{
    auto file = openFile (utf8Path);
    return file && check (*file);
}

void WavFile::release() noexcept
{
    loaded = false;
    sampleCount = 0;
    fileValueCount = 0;
    format = {};
    samples.clear();
    // Asks the vector to give back its storage, since clear alone keeps the capacity of a long
    // file.
    samples.shrink_to_fit();
}

double WavFile::getSample (int i) const noexcept
{
    return loaded && i >= 0 && i < sampleCount ? samples[static_cast<std::size_t> (i)] : 0.0;
}

} // namespace sarvane
