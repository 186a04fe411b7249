#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace sarvane
{

/** Reader of the WAV files users load as impulse responses: 16-, 24- and 32-bit integer PCM and
    32-bit float, any number of channels, values kept interleaved as doubles.

    The chunks are found by scanning the bytes for the "fmt " and "data" ids (the first two matches
    of either), not by walking chunk sizes. Every header a file can carry is handled without
    reading past the file or dividing by zero:
    - refused: no "RIFF"/"WAVE", fewer than two id matches, either chunk missing, a header cut off
      by the end of the file, a format other than PCM (1) or float (3), no channels, a block
      alignment or sample rate of 0, no complete value, more than maxValues values, a bit depth
      other than 16, 24 or 32 (read and check alike);
    - a data chunk that claims more bytes than the file holds is read to the end of the file: the
      allocation follows the bytes present, never the claim;
    - the values are read one after another from the start of the data, each bitsPerSample wide;
      a block alignment larger than the values (padding) only lowers the count;
    - float values that are not finite read as 0.

    A plain object for one thread at a time (the loader's builder, or a file browser). */
class WavFile
{
public:
    /** Largest number of values (over all channels) accepted: 16.7 million, over a minute of
        stereo audio at 96 kHz, far beyond any impulse response. */
    static constexpr std::int64_t maxValues = std::int64_t{ 1 } << 24;

    WavFile() = default;

    /** Reads the whole file. True when it was accepted; then the values are available. A UTF-8
        path. */
    bool read (std::string_view utf8Path);

    /** What a header says about the values: channels, rate and how many values the file holds
        over all channels. */
    struct Contents
    {
        int channels = 1;
        int sampleRate = 1;
        std::int64_t values = 0;
    };

    /** How many of the first values (over all channels, interleaved) to keep of a file whose
        header says `contents`. */
    using Keep = std::function<std::int64_t (const Contents& contents)>;

    /** As read, keeping only the first values: as many as `keep` asks for once the header is
        known, and no more than the file holds. Only those are read and held: a long file costs
        the memory of what is kept. The checks are read's. Then getNumSamples() counts the values
        kept and valuesInFile() those of the file. */
    bool readStart (std::string_view utf8Path, const Keep& keep);
    bool readStart (std::istream& file, const Keep& keep);

    /** The header checks of read without reading the values: true when read would accept the file. */
    bool check (std::string_view utf8Path);

    /** The same on bytes already at hand (tests and fuzzing): the stream is the whole file. */
    bool read (std::istream& file);
    bool check (std::istream& file);

    /** Drops the values; the object then reports nothing loaded. */
    void release() noexcept;

    bool isLoaded() const noexcept { return loaded; }

    /** The header's rate, or 1 when nothing is loaded. */
    int getSampleRate() const noexcept { return loaded ? static_cast<int> (format.sampleRate) : 1; }

    /** The header's channel count, or 1 when nothing is loaded. */
    int getNumChannels() const noexcept { return loaded ? static_cast<int> (format.channels) : 1; }

    /** Values over all channels, or 0 when nothing is loaded. */
    int getNumSamples() const noexcept { return loaded ? sampleCount : 0; }

    /** Values the file holds over all channels (more than getNumSamples() after a readStart that
        kept fewer), or 0 when nothing is loaded. */
    std::int64_t valuesInFile() const noexcept { return loaded ? fileValueCount : 0; }

    /** The interleaved values, empty when nothing is loaded. */
    std::span<const double> getSamples() const noexcept { return samples; }

    /** Value i, or 0 outside 0 … getNumSamples() − 1. */
    double getSample (int i) const noexcept;

    /** The format chunk's fields as stored, from the "fmt " id on. */
    struct FormatHeader
    {
        std::uint32_t chunkSize = 0;
        std::uint16_t formatTag = 0;
        std::uint16_t channels = 0;
        std::uint32_t sampleRate = 0;
        std::uint32_t byteRate = 0;
        std::uint16_t blockAlign = 0;
        std::uint16_t bitsPerSample = 0;
    };

private:
    /** What the header checks found: where the values start and how many there are. */
    struct Layout
    {
        FormatHeader format;
        std::int64_t dataStart = 0;
        std::int64_t valueCount = 0;
    };

    static std::optional<Layout> readLayout (std::istream& file);
    static bool hasSupportedBitDepth (const FormatHeader& format) noexcept;
    bool readValues (std::istream& file, const Layout& layout, std::int64_t valuesKept);

    FormatHeader format;
    bool loaded = false;
    int sampleCount = 0;
    std::int64_t fileValueCount = 0;
    std::vector<double> samples;
};

} // namespace sarvane
