/*
 * Encodes ARGB images as PNG file bytes. PngStream takes the image in horizontal bands, top to
 * bottom. addRows turns each row into straight-alpha RGB or RGBA bytes, applies PNG's "sub"
 * filter, and passes the result through deflateBytes, which adds zlib output to `compressed`.
 * finish flushes zlib and wraps the data in IHDR, IDAT and IEND chunks. encodePng scans the whole
 * image for opacity first, since the channel count must be fixed before any row is compressed,
 * then streams the image as one band.
 */
#include "PngEncoder.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace sarvane::artwork
{
namespace
{
void appendBigEndian (std::vector<std::uint8_t>& v, std::uint32_t x)
{
    v.insert (v.end(), { static_cast<std::uint8_t> (x >> 24), static_cast<std::uint8_t> (x >> 16), static_cast<std::uint8_t> (x >> 8), static_cast<std::uint8_t> (x) });
}

// A PNG chunk is: the data's length (type excluded), the four type bytes, the data, then a CRC.
// `start` marks the type bytes, so the CRC covers type and data but not the length.
void appendChunk (std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data)
{
    appendBigEndian (file, static_cast<std::uint32_t> (data.size()));
    const std::size_t start = file.size();
    file.insert (file.end(), type, type + 4);
    file.insert (file.end(), data.begin(), data.end());
    const auto crc = crc32 (0, file.data() + start, static_cast<uInt> (file.size() - start));
    appendBigEndian (file, static_cast<std::uint32_t> (crc));
}

/** One row as straight-alpha RGB or RGBA bytes, filtered with "sub" (the difference to the pixel
    on the left), which shrinks the smooth gradients of the artwork without slowing the decoder
    much. `out` receives the filter byte and the row. */
void filterRow (const juce::PixelARGB* source, int width, int channels, std::vector<std::uint8_t>& row, std::uint8_t* out)
{
    for (int x = 0; x < width; ++x)
    {
        // The framework's pixels carry premultiplied alpha; PNG's do not.
        auto c = source[x];
        const auto alpha = c.getAlpha();
        // Only partial alpha is unpremultiplied; at 0 and 255 the stored colour bytes are written
        // as they are.
        if (alpha != 0 && alpha != 255)
            c.unpremultiply();
        auto* p = row.data() + static_cast<std::size_t> (x * channels);
        p[0] = c.getRed();
        p[1] = c.getGreen();
        p[2] = c.getBlue();
        if (channels == 4)
            p[3] = alpha;
    }
    const auto step = static_cast<std::size_t> (channels);
    const auto rowBytes = static_cast<std::size_t> (width * channels);
    // Filter type 1 is "sub". The first pixel has no left neighbour, so its bytes are copied. Each
    // later byte is the difference modulo 256 to the same channel one pixel left: red 10 then 13
    // gives 3, and 13 then 10 gives 253.
    out[0] = 1;
    for (std::size_t i = 0; i < step; ++i)
        out[1 + i] = row[i];
    for (std::size_t i = step; i < rowBytes; ++i)
        out[1 + i] = static_cast<std::uint8_t> (row[i] - row[i - step]);
}

std::vector<std::uint8_t> pngFile (int width, int height, bool opaque, const std::vector<std::uint8_t>& compressed)
{
    std::vector<std::uint8_t> header;
    appendBigEndian (header, static_cast<std::uint32_t> (width));
    appendBigEndian (header, static_cast<std::uint32_t> (height));
    // Bit depth 8; colour type 2 is RGB and 6 is RGBA; compression, filter and interlace method
    // are all 0.
    header.insert (header.end(), { 8, static_cast<std::uint8_t> (opaque ? 2 : 6), 0, 0, 0 });

    std::vector<std::uint8_t> file = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    appendChunk (file, "IHDR", header);
    appendChunk (file, "IDAT", compressed);
    appendChunk (file, "IEND", {});
    return file;
}

bool isOpaque (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y))[x].getAlpha() != 255)
                return false;
    return true;
}
} // namespace

struct PngStream::Stream
{
    z_stream z{};
};

PngStream::PngStream (int widthToUse, int heightToUse, int level, bool opaqueToUse)
    : width (widthToUse)
    , height (heightToUse)
    , channels (opaqueToUse ? 3 : 4)
    , stream (std::make_unique<Stream>())
    , row (static_cast<std::size_t> (widthToUse * channels))
    , filtered (static_cast<std::size_t> (widthToUse * channels + 1))
{
    // Window bits of 15 give the zlib-wrapped stream that IDAT requires, not raw deflate or gzip.
    if (deflateInit2 (&stream->z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error ("zlib failed");
}

PngStream::~PngStream() { deflateEnd (&stream->z); }

void PngStream::deflateBytes (const std::uint8_t* data, std::size_t size, int flush)
{
    stream->z.next_in = const_cast<std::uint8_t*> (data); // zlib's interface is not const; it only reads
    stream->z.avail_in = static_cast<uInt> (size);
    std::array<std::uint8_t, 1 << 16> buffer{};
    int status = Z_OK;
    do
    {
        stream->z.next_out = buffer.data();
        stream->z.avail_out = static_cast<uInt> (buffer.size());
        status = deflate (&stream->z, flush);
        if (status == Z_STREAM_ERROR)
            throw std::runtime_error ("zlib failed");
        compressed.insert (compressed.end(), buffer.data(), buffer.data() + (buffer.size() - stream->z.avail_out));
    } while (stream->z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

void PngStream::addRows (const juce::Image& band)
{
    const juce::Image::BitmapData pixels (band, juce::Image::BitmapData::readOnly);
    // Bands must match the width and may not go past the height. Rows are appended in call order,
    // so bands must arrive from top to bottom.
    if (band.getFormat() != juce::Image::ARGB || pixels.width != width || rowsAdded + pixels.height > height)
        throw std::runtime_error ("a band that does not fit the image");
    for (int y = 0; y < pixels.height; ++y)
    {
        filterRow (reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y)), width, channels, row, filtered.data());
        deflateBytes (filtered.data(), filtered.size(), Z_NO_FLUSH);
    }
    rowsAdded += pixels.height;
}

std::vector<std::uint8_t> PngStream::finish()
{
    // A short image is rejected, because IHDR states the full height.
    if (rowsAdded != height)
        throw std::runtime_error ("an image finished before its last row");
    deflateBytes (nullptr, 0, Z_FINISH);
    return pngFile (width, height, channels == 3, compressed);
}

std::vector<std::uint8_t> encodePng (const juce::Image& image, int level)
{
    if (image.getFormat() != juce::Image::ARGB)
        throw std::runtime_error ("the artwork is drawn on ARGB images");
    // Any pixel below full alpha makes the whole file RGBA.
    const bool opaque = isOpaque (juce::Image::BitmapData (image, juce::Image::BitmapData::readOnly));
    PngStream png (image.getWidth(), image.getHeight(), level, opaque);
    png.addRows (image);
    return png.finish();
}

} // namespace sarvane::artwork
