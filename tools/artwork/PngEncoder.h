#pragma once

// Writes a framework image as a PNG file's bytes: 8-bit RGB when every pixel is opaque, else 8-bit
// RGBA (straight alpha), each row as differences to the pixel on the left, compressed with zlib.
// The same pixels give the same bytes.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sarvane::artwork
{

/** `level` is zlib's compression level. */
std::vector<std::uint8_t> encodePng (const juce::Image& image, int level);

/** A PNG file written band by band: RGBA rows go through zlib as they come. */
class PngStream
{
public:
    /** An opaque image is written as RGB, any other as RGBA. */
    PngStream (int width, int height, int level, bool opaque = false);
    ~PngStream();
    PngStream (const PngStream&) = delete;
    PngStream& operator= (const PngStream&) = delete;

    /** Appends every row of `band` (an ARGB image `width` pixels wide). */
    void addRows (const juce::Image& band);

    /** The file; call once, after all rows. */
    std::vector<std::uint8_t> finish();

private:
    void deflateBytes (const std::uint8_t* data, std::size_t size, int flush);

    int width, height, channels, rowsAdded = 0;
    struct Stream;
    std::unique_ptr<Stream> stream;
    std::vector<std::uint8_t> row, filtered, compressed;
};

} // namespace sarvane::artwork
