/*
 * Assembles WAV file bytes in memory for reader tests. It provides little-endian field encoders, a
 * header value set through chained copies, the RIFF file assembly and sample encoders. A test
 * builds a WavHeader, optionally giving a block alignment or data size that disagrees with the
 * other fields, passes encoded samples to wavBytes and hands the result to TempFile to get a path
 * on disk.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace sarvane::testing
{

/** Little-endian bytes of WAV fields and values. */
inline std::string le16 (std::uint32_t v) { return { static_cast<char> (v & 0xff), static_cast<char> ((v >> 8) & 0xff) }; }
inline std::string le24 (std::uint32_t v) { return le16 (v) + static_cast<char> ((v >> 16) & 0xff); }
// Low half first, so 0x12345678 becomes 78 56 34 12.
inline std::string le32 (std::uint32_t v) { return le16 (v) + le16 (v >> 16); }
inline std::string f32 (float v)
{
    std::uint32_t bits = 0;
    static_assert (sizeof (bits) == sizeof (v));
    // Copies the float's bits without numeric conversion: 1.0f becomes 00 00 80 3F.
    std::memcpy (&bits, &v, sizeof (v));
    return le32 (bits);
}

/** The fields of a plain WAV file's header; blockAlign and dataSize follow from the others unless
    given. Built as WavHeader().bits (24).channels (2) and so on. */
struct WavHeader
{
    std::uint16_t formatTag = 1;
    std::uint16_t channelCount = 1;
    std::uint32_t sampleRate = 48000;
    std::uint16_t bitsPerSample = 16;
    // Left empty, wavBytes computes it from the channel count and sample size.
    std::optional<std::uint16_t> blockAlign;
    std::optional<std::uint32_t> dataSize;

    // Each setter returns a changed copy and leaves the original as it was, so chains compose.
    WavHeader tag (std::uint16_t v) const { return with (&WavHeader::formatTag, v); }
    WavHeader channels (std::uint16_t v) const { return with (&WavHeader::channelCount, v); }
    WavHeader rate (std::uint32_t v) const { return with (&WavHeader::sampleRate, v); }
    WavHeader bits (std::uint16_t v) const { return with (&WavHeader::bitsPerSample, v); }
    WavHeader align (std::uint16_t v) const { return with (&WavHeader::blockAlign, std::optional<std::uint16_t> (v)); }
    WavHeader claim (std::uint32_t v) const { return with (&WavHeader::dataSize, std::optional<std::uint32_t> (v)); }

private:
    template <typename Field, typename Value>
    WavHeader with (Field WavHeader::*field, Value v) const
    {
        WavHeader copy = *this;
        copy.*field = v;
        return copy;
    }
};

/** RIFF/WAVE with a 16-byte "fmt " chunk, then `extraChunks` as they stand, then "data" with
    `data`. */
inline std::string wavBytes (const WavHeader& h, const std::string& data, const std::string& extraChunks = {})
{
    // Two channels of 24 bits give 6; a sample size that is not whole bytes is truncated, so 12
    // bits count as 1 byte.
    const std::uint16_t align = h.blockAlign.value_or (static_cast<std::uint16_t> (h.channelCount * (h.bitsPerSample / 8)));
    // Byte rate is sampleRate × align, e.g. 48000 × 6 = 288000.
    std::string fmt = "fmt " + le32 (16) + le16 (h.formatTag) + le16 (h.channelCount) + le32 (h.sampleRate) + le32 (h.sampleRate * align) + le16 (align) + le16 (h.bitsPerSample);
    // A claimed size may differ from the bytes actually appended.
    std::string body = "WAVE" + fmt + extraChunks + "data" + le32 (h.dataSize.value_or (static_cast<std::uint32_t> (data.size()))) + data;
    // The RIFF size counts everything after its own field, the total length minus 8.
    return "RIFF" + le32 (static_cast<std::uint32_t> (body.size())) + body;
}

/** 16-bit integer values. */
inline std::string pcm16 (const std::vector<int>& values)
{
    std::string out;
    for (int v : values)
        out += le16 (static_cast<std::uint32_t> (v));
    return out;
}

/** 32-bit float values. */
inline std::string float32 (const std::vector<float>& values)
{
    std::string out;
    for (float v : values)
        out += f32 (v);
    return out;
}

/** A file in the temporary folder holding the given bytes, removed when the object goes. */
class TempFile
{
public:
    explicit TempFile (const std::string& bytes, const std::string& suffix = ".wav")
    {
        static int counter = 0;
        // Process id and counter together keep names apart across concurrent test processes and
        // across objects in one process.
        filePath = std::filesystem::temp_directory_path() / ("sarvane-test-" + std::to_string (::getpid()) + "-" + std::to_string (++counter) + suffix);
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before the constructor returns.
        std::ofstream (filePath, std::ios::binary).write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
    }
    ~TempFile()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove (filePath, ignored);
    }
    TempFile (const TempFile&) = delete;
    TempFile& operator= (const TempFile&) = delete;

    std::string path() const { return filePath.string(); }

private:
    std::filesystem::path filePath;
};

} // namespace sarvane::testing
