#include "WavInput.h"

#include <cstring>

namespace sarvane
{
namespace
{
/** Copies the format and audio chunks of a RIFF/WAVE stream into a fresh, minimal WAV and drops
    everything else. The framework's reader trusts metadata chunks: it allocates them at their
    declared size (gigabytes for a few bytes of file) and walks their contents at length, so it
    only ever sees the two chunks audio needs, each cut to what the file really holds. */
std::unique_ptr<juce::MemoryInputStream> minimalWav (juce::InputStream& stream)
{
    constexpr juce::int64 maxFormatBytes = 1024;
    const auto total = stream.getTotalLength();
    char header[12];
    if (total < 12 || stream.read (header, 12) != 12 || std::memcmp (header, "RIFF", 4) != 0 || std::memcmp (header + 8, "WAVE", 4) != 0)
        return nullptr;

    juce::MemoryBlock format;
    juce::MemoryBlock audio;
    for (juce::int64 position = 12; position + 8 <= total && audio.isEmpty();)
    {
        char chunk[8];
        if (!stream.setPosition (position) || stream.read (chunk, 8) != 8)
            return nullptr;
        const auto declared = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (chunk + 4));
        const auto length = std::min (declared, total - position - 8);

        if (std::memcmp (chunk, "fmt ", 4) == 0)
        {
            if (length > maxFormatBytes || stream.readIntoMemoryBlock (format, length) != static_cast<size_t> (length))
                return nullptr;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (format.isEmpty() || (length > 0 && stream.readIntoMemoryBlock (audio, length) != static_cast<size_t> (length)))
                return nullptr;
            break;
        }
        position += 8 + declared + (declared & 1);
    }
    if (format.getSize() < 16)
        return nullptr;

    // Only the basic 16-byte description goes on. An extensible header contributes its real
    // sample format (the first two bytes of its sub-format) and nothing else: the framework turns
    // its speaker mask into channel types without checking them.
    auto* description = static_cast<unsigned char*> (format.getData());
    if (description[0] == 0xfe && description[1] == 0xff)
    {
        if (format.getSize() < 26)
            return nullptr;
        description[0] = description[24];
        description[1] = description[25];
    }
    format.setSize (16);

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (4 + 8 + format.getSize() + 8 + audio.getSize()));
    out.write ("WAVEfmt ", 8);
    out.writeInt (static_cast<int> (format.getSize()));
    out << format;
    out.write ("data", 4);
    out.writeInt (static_cast<int> (audio.getSize()));
    out << audio;
    return std::make_unique<juce::MemoryInputStream> (out.getMemoryBlock(), true);
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> openWavReader (std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr || stream->getTotalLength() > (juce::int64{ 1 } << 31))
        return nullptr;
    auto minimal = minimalWav (*stream);
    if (minimal == nullptr)
        return nullptr;

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (minimal.release(), true));
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > maxWavChannels || reader->sampleRate <= 0.0 || reader->lengthInSamples < 0)
        return nullptr;
    return reader;
}

} // namespace sarvane
