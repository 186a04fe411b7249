#include "WavInput.h"

#include <cstdint>
#include <cstring>

namespace sarvane
{
namespace
{
constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xfffe;

/** The fields of a format chunk that the audio depends on, each checked against what the
    framework's reader handles. */
struct WavFormat
{
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;

    unsigned bytesPerFrame() const { return channels * (bitsPerSample / 8u); }
};

std::uint16_t readUint16 (const unsigned char* p) { return static_cast<std::uint16_t> (p[0] | (p[1] << 8)); }
std::uint32_t readUint32 (const unsigned char* p) { return juce::ByteOrder::littleEndianInt (p); }

/** Reads and checks a format chunk. Every value that reaches the framework comes from here: its
    reader divides by the declared rate when the bit depth is above 64, sizes frames from the
    channel count and bit depth, and silently leaves the output untouched for bit depths it does
    not know, so nothing outside the plain, well-formed range passes. */
juce::String parseFormat (const juce::MemoryBlock& chunk, WavFormat& format)
{
    if (chunk.getSize() < 16)
        return "the format chunk is " + juce::String (chunk.getSize()) + " bytes long, too short for a WAV description";
    const auto* bytes = static_cast<const unsigned char*> (chunk.getData());

    format.tag = readUint16 (bytes);
    format.channels = readUint16 (bytes + 2);
    format.sampleRate = readUint32 (bytes + 4);
    format.bitsPerSample = readUint16 (bytes + 14);

    if (format.tag == formatExtensible)
    {
        // The real sample format is a GUID at byte 24: the format tag in its first two bytes, then
        // the fixed tail shared by every tag-based sub-format.
        static constexpr unsigned char guidTail[14] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        if (chunk.getSize() < 40)
            return "the extensible format chunk is " + juce::String (chunk.getSize()) + " bytes long, too short for its sub-format";
        if (std::memcmp (bytes + 26, guidTail, sizeof (guidTail)) != 0)
            return "the extensible format chunk names an unknown sub-format";
        format.tag = readUint16 (bytes + 24);
    }

    if (format.tag != formatPcm && format.tag != formatFloat)
        return "the audio is neither integer PCM nor floating point (format tag 0x" + juce::String::toHexString (static_cast<int> (format.tag)) + ")";
    if (format.channels < 1 || format.channels > maxWavChannels)
        return "the file declares " + juce::String (format.channels) + " channels (1 to " + juce::String (maxWavChannels) + " are read)";
    if (format.sampleRate < minWavSampleRate || format.sampleRate > maxWavSampleRate)
        return "the file declares a sample rate of " + juce::String (static_cast<juce::int64> (format.sampleRate)) + " Hz (" + juce::String (minWavSampleRate) + " to " + juce::String (maxWavSampleRate) + " Hz are read)";

    const auto bits = format.bitsPerSample;
    const bool known = format.tag == formatFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!known)
        return "the file declares " + juce::String (bits) + "-bit " + (format.tag == formatFloat ? "floating-point" : "integer") + " samples (integer 8, 16, 24, 32 and float 32 are read)";
    return {};
}

void writeUint16 (juce::MemoryOutputStream& out, unsigned value) { out.writeShort (static_cast<short> (value)); }
void writeUint32 (juce::MemoryOutputStream& out, juce::uint64 value) { out.writeInt (static_cast<int> (static_cast<std::uint32_t> (value))); }

/** Copies the audio of a RIFF/WAVE stream into a fresh, minimal WAV: a 16-byte format chunk
    written from the checked fields and the data chunk, cut to what the file really holds. The
    framework's reader trusts metadata chunks (it allocates them at their declared size, gigabytes
    for a few bytes of file, and walks their contents at length) and the format chunk's
    arithmetic, so it only ever sees a header built here. */
std::unique_ptr<juce::MemoryInputStream> minimalWav (juce::InputStream& stream, juce::String& problem)
{
    constexpr juce::int64 maxFormatBytes = 1024;
    constexpr juce::int64 headerBytes = 44;
    const auto total = stream.getTotalLength();
    char header[12];
    if (total < 12 || stream.read (header, 12) != 12 || std::memcmp (header, "RIFF", 4) != 0 || std::memcmp (header + 8, "WAVE", 4) != 0)
    {
        problem = "not a RIFF/WAVE file";
        return nullptr;
    }

    juce::MemoryBlock formatChunk;
    juce::int64 audioPosition = -1;
    juce::int64 audioLength = 0;
    for (juce::int64 position = 12; position + 8 <= total;)
    {
        char chunk[8];
        if (!stream.setPosition (position) || stream.read (chunk, 8) != 8)
            break;
        const auto declared = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (chunk + 4));
        const auto length = std::min (declared, total - position - 8);

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (length > maxFormatBytes)
            {
                problem = "the format chunk is " + juce::String (length) + " bytes long (at most " + juce::String (maxFormatBytes) + " are read)";
                return nullptr;
            }
            formatChunk.reset();
            if (stream.readIntoMemoryBlock (formatChunk, length) != static_cast<size_t> (length))
            {
                problem = "cannot read the format chunk";
                return nullptr;
            }
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (formatChunk.isEmpty())
            {
                problem = "the audio comes before its format chunk";
                return nullptr;
            }
            audioPosition = position + 8;
            audioLength = length;
            break;
        }
        position += 8 + declared + (declared & 1);
    }

    if (formatChunk.isEmpty())
    {
        problem = "no format chunk";
        return nullptr;
    }
    WavFormat format;
    problem = parseFormat (formatChunk, format);
    if (problem.isNotEmpty())
        return nullptr;
    if (audioPosition < 0)
    {
        problem = "no audio (data) chunk";
        return nullptr;
    }

    const auto frameBytes = static_cast<juce::int64> (format.bytesPerFrame());
    if (frameBytes < 1)
    {
        problem = "the format chunk describes empty frames";
        return nullptr;
    }
    audioLength -= audioLength % frameBytes;

    juce::MemoryBlock wav;
    {
        juce::MemoryOutputStream out (wav, false);
        out.write ("RIFF", 4);
        writeUint32 (out, static_cast<juce::uint64> (headerBytes - 8 + audioLength));
        out.write ("WAVEfmt ", 8);
        writeUint32 (out, 16);
        writeUint16 (out, format.tag);
        writeUint16 (out, format.channels);
        writeUint32 (out, format.sampleRate);
        writeUint32 (out, static_cast<juce::uint64> (format.sampleRate) * static_cast<juce::uint64> (frameBytes));
        writeUint16 (out, static_cast<unsigned> (frameBytes));
        writeUint16 (out, format.bitsPerSample);
        out.write ("data", 4);
        writeUint32 (out, static_cast<juce::uint64> (audioLength));
    }
    jassert (static_cast<juce::int64> (wav.getSize()) == headerBytes);
    if (audioLength > 0 && (!stream.setPosition (audioPosition) || stream.readIntoMemoryBlock (wav, audioLength) != static_cast<size_t> (audioLength)))
    {
        problem = "cannot read the audio";
        return nullptr;
    }
    return std::make_unique<juce::MemoryInputStream> (wav, true);
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream, juce::String& problem)
{
    problem.clear();
    if (stream == nullptr)
    {
        problem = "cannot open the file";
        return nullptr;
    }
    if (stream->getTotalLength() > (juce::int64{ 1 } << 31))
    {
        problem = "the file is larger than 2 GiB";
        return nullptr;
    }
    auto minimal = minimalWav (*stream, problem);
    if (minimal == nullptr)
        return nullptr;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (minimal.release(), true));
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > maxWavChannels || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
    {
        problem = "the framework's WAV reader refused the audio";
        return nullptr;
    }
    return reader;
}

} // namespace sarvane
