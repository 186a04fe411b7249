#pragma once

// The image format of the embedded artwork: premultiplied ARGB words (0xAARRGGBB, the framework's
// own pixel layout), row after row, coded as a stream of operations of one to five bytes:
//   - a run of the previous pixel (1 to 60 in one byte, up to 65,596 in three);
//   - a copy of up to 65,536 pixels from one frame back, for filmstrips whose frames differ only
//     in part (a knob's pointer);
//   - one of 64 recently seen pixels, found by a hash of the pixel;
//   - a small difference to the previous pixel's red, green and blue (one or two bytes);
//   - a literal RGB (alpha kept) or ARGB pixel.
// There is no entropy coding, no filter pass and no alpha conversion, so decoding is a single
// pass that writes the words the framework draws from: several times faster than PNG, for files
// somewhat larger. A header of twenty bytes carries the magic, the size, whether every pixel is
// opaque and the frame distance of the copies.
// No framework needed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sarvane::artwork::pixels
{

inline constexpr std::array<std::uint8_t, 4> magic = { 'S', 'V', 'P', 'X' };
inline constexpr std::size_t headerBytes = magic.size() + 16;

/** Images up to this many pixels on a side: the tallest strip at twice its size is about 16,000
    rows, and the bound keeps width * height far inside 32 bits. */
inline constexpr int maxSide = 32768;

struct Header
{
    int width = 0, height = 0;
    bool opaque = false;          // every pixel's alpha is 255
    std::uint32_t frameWords = 0; // how far back copies reach, in pixels; 0: no copies
};

/** Codes an image handed over row by row, so that a tall strip never has to exist whole. */
class Encoder
{
public:
    /** `frameWords`, the pixels of one frame of a filmstrip (0 for a single picture), lets rows
        be copied from the frame before. Throws std::invalid_argument for a side outside
        1 ... maxSide, or a frame shorter than a row or longer than the image. */
    Encoder (int width, int height, std::uint32_t frameWords = 0);

    /** Appends one row of `width` premultiplied ARGB words; throws std::logic_error for a row of
        the wrong length or one past the last. */
    void addRow (std::span<const std::uint32_t> row);

    /** The coded image; throws std::logic_error before the last row. */
    std::vector<std::uint8_t> finish();

private:
    /** How many pixels from the start of `rest` equal those one frame back. */
    std::size_t matchWithFrameBefore (std::span<const std::uint32_t> rest) const;
    void add (std::uint32_t pixel);
    void flushRun();
    void remember (std::uint32_t pixel);

    Header header;
    int rowsAdded = 0;
    std::uint32_t previous = 0;
    std::uint32_t run = 0;
    std::array<std::uint32_t, 64> seen{};
    std::vector<std::uint32_t> frameBefore; // the last frameWords pixels, as a ring
    std::size_t position = 0;               // pixels coded so far
    std::vector<std::uint8_t> bytes;
};

/** What an image's bytes declare; nothing when they do not start like one. */
std::optional<Header> readHeader (std::span<const std::uint8_t> bytes) noexcept;

/** Decodes `bytes` into `out`, which holds width * height words. False, with `out` partly
    written, when the header does not match `out`, or the operations end early, run past the last
    pixel or leave bytes over. */
bool decode (std::span<const std::uint8_t> bytes, std::span<std::uint32_t> out) noexcept;

} // namespace sarvane::artwork::pixels
