/*
 * Encodes and decodes the artwork's pixel format. An Encoder takes rows in order and turns each
 * pixel into a run, a copy from one frame back, a hit in a 64-entry table of seen pixels, a
 * channel difference or a literal. It appends the operation bytes after a header whose flags word
 * is only filled in by finish. decode replays the same operations with the same state, the
 * previous pixel and the seen table, so both sides must update that state at the same points.
 * readHeader checks the magic and bounds that both rely on.
 */
#include "PixelCodec.h"

#include <algorithm>
#include <stdexcept>

namespace sarvane::artwork::pixels
{
namespace
{
// Operation bytes. 0x00-0x3f: a seen pixel; 0x40-0x7f: a small difference; 0x80-0xbf: a larger
// difference (one more byte); 0xc0-0xfb: a short run; then the copy, the long run and the two
// literals.
constexpr std::uint8_t opSeen = 0x00, opDifference = 0x40, opLuma = 0x80, opRun = 0xc0;
// These four take the top of the 0xc0 block, which is why a short run ends at 60 rather than 64.
constexpr std::uint8_t opCopy = 0xfc, opLongRun = 0xfd, opRgb = 0xfe, opArgb = 0xff;
constexpr std::uint32_t shortRunMax = opCopy - opRun; // 60
constexpr std::uint32_t longRunMin = shortRunMax + 1;
// A long run stores length − 61 in two bytes, so it covers 61 … 65,596 pixels.
constexpr std::uint32_t longRunMax = longRunMin + 0xffff;
constexpr std::size_t copyMax = 0x10000;
// A copy costs three bytes; shorter matches code as well one pixel at a time.
constexpr std::size_t copyMin = 4;

constexpr std::uint32_t alpha (std::uint32_t p) noexcept { return p >> 24; }
constexpr std::uint32_t red (std::uint32_t p) noexcept { return (p >> 16) & 0xff; }
constexpr std::uint32_t green (std::uint32_t p) noexcept { return (p >> 8) & 0xff; }
constexpr std::uint32_t blue (std::uint32_t p) noexcept { return p & 0xff; }

constexpr std::uint32_t hashOf (std::uint32_t p) noexcept
{
    // Encoder and decoder must agree on this hash; the result 0 … 63 indexes seen and is also the
    // low six bits of an opSeen byte. Example: opaque white 0xffffffff gives 255 · 26 = 6630, and
    // 6630 & 63 = 38.
    return (red (p) * 3 + green (p) * 5 + blue (p) * 7 + alpha (p) * 11) & 63;
}

/** The previous pixel with its red, green and blue moved by wrapping differences. */
constexpr std::uint32_t moved (std::uint32_t p, std::uint32_t dr, std::uint32_t dg, std::uint32_t db) noexcept
{
    // Alpha is kept unchanged, so the encoder uses differences only when alpha is unchanged.
    // Example: red 0x01 plus a wrapped −2 (0xfffffffe) gives 0xff.
    return (p & 0xff000000u) | (((red (p) + dr) & 0xff) << 16) | (((green (p) + dg) & 0xff) << 8) | ((blue (p) + db) & 0xff);
}

/** A channel difference as a signed byte: what wrapping arithmetic adds back. */
constexpr int difference (std::uint32_t to, std::uint32_t from) noexcept
{
    // Example: to 0x02 and from 0xfe give the byte 0x04, so the difference is +4 rather than −252.
    return static_cast<int> (static_cast<std::int8_t> (static_cast<std::uint8_t> (to - from)));
}

void appendLittleEndian (std::vector<std::uint8_t>& v, std::uint32_t x)
{
    for (int shift = 0; shift < 32; shift += 8)
        v.push_back (static_cast<std::uint8_t> (x >> shift));
}

std::uint32_t readLittleEndian (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}
} // namespace

Encoder::Encoder (int width, int height, std::uint32_t frameWords)
    : header{ width, height, true, frameWords }
{
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        throw std::invalid_argument ("an image side outside 1 ... 32768 pixels");
    if (frameWords != 0 && (frameWords < static_cast<std::uint32_t> (width) || frameWords > static_cast<std::uint32_t> (width) * static_cast<std::uint32_t> (height)))
        throw std::invalid_argument ("a frame shorter than a row or longer than the image");
    // The ring's contents are never read before one whole frame has passed through remember, so
    // their initial zeros do not matter.
    frameBefore.resize (frameWords);
    bytes.assign (magic.begin(), magic.end());
    appendLittleEndian (bytes, static_cast<std::uint32_t> (width));
    appendLittleEndian (bytes, static_cast<std::uint32_t> (height));
    appendLittleEndian (bytes, 0); // the flags, known once every row is in
    appendLittleEndian (bytes, frameWords);
}

void Encoder::addRow (std::span<const std::uint32_t> row)
{
    if (row.size() != static_cast<std::size_t> (header.width) || rowsAdded == header.height)
        throw std::logic_error ("a row that does not fit the image");
    // Because && short-circuits, the scan is skipped for every row after the first one with a
    // translucent pixel.
    header.opaque = header.opaque && std::all_of (row.begin(), row.end(), [] (std::uint32_t p)
                                                  { return alpha (p) == 0xff; });
    for (std::size_t x = 0; x < row.size();)
    {
        // Copies stay inside the row, so that the pixels they read are coded already.
        const auto match = row[x] == previous ? 0 : matchWithFrameBefore (row.subspan (x));
        // The 0 forced for a pixel equal to the previous one lets the run keep growing. Matches of
        // 1 … 3 pixels also go through add, one pixel at a time.
        if (match < copyMin)
        {
            add (row[x]);
            remember (row[x++]);
            continue;
        }
        // A pending run must come before the copy in the stream, since the decoder fills a run
        // with the pixel that precedes it.
        flushRun();
        // Example: a 100-pixel match writes 0xfc, 99, 0.
        const auto extra = static_cast<std::uint32_t> (match - 1);
        bytes.insert (bytes.end(), { opCopy, static_cast<std::uint8_t> (extra), static_cast<std::uint8_t> (extra >> 8) });
        // Copied pixels still enter the ring, so later rows can copy from them, but they touch
        // neither seen nor the run.
        for (const auto end = x + match; x < end; ++x)
            remember (row[x]);
        // The decoder takes the copy's last pixel as its previous, so the encoder must too, or the
        // next difference or run would decode wrongly.
        previous = row[x - 1];
    }
    ++rowsAdded;
}

std::size_t Encoder::matchWithFrameBefore (std::span<const std::uint32_t> rest) const
{
    // No copy is offered until one whole frame is coded. This matches the decoder's check that at
    // least frameWords words are already written.
    if (frameBefore.empty() || position < frameBefore.size())
        return 0;
    // The ring's slot for a pixel still holds the pixel one frame before it, since a frame is at
    // least a row long.
    const auto limit = std::min (rest.size(), copyMax);
    std::size_t length = 0;
    while (length < limit && rest[length] == frameBefore[(position + length) % frameBefore.size()])
        ++length;
    return length;
}

void Encoder::remember (std::uint32_t pixel)
{
    // position counts every pixel, copied or not, so position % frameWords is the slot of the
    // pixel exactly one frame earlier.
    if (!frameBefore.empty())
        frameBefore[position % frameBefore.size()] = pixel;
    ++position;
}

std::vector<std::uint8_t> Encoder::finish()
{
    if (rowsAdded != header.height)
        throw std::logic_error ("an image finished before its last row");
    // Without this, a run still pending at the last pixel would be lost, and the decoder would
    // then fail for lack of operations.
    flushRun();
    // Only the low byte of the flags word is written; the other three bytes stay 0 from the
    // constructor.
    bytes[magic.size() + 8] = header.opaque ? 1 : 0;
    return std::move (bytes);
}

void Encoder::add (std::uint32_t pixel)
{
    if (pixel == previous)
    {
        // At 65,596 pixels the run is written as one long run, and counting restarts at 0.
        if (++run == longRunMax)
            flushRun();
        return;
    }
    flushRun();

    const auto hash = hashOf (pixel);
    // A hit costs one byte, and the table stays as it is because the entry already holds this
    // pixel.
    if (seen[hash] == pixel)
    {
        bytes.push_back (static_cast<std::uint8_t> (opSeen | hash));
    }
    else if (alpha (pixel) != alpha (previous))
    {
        // The difference codes keep alpha, so when alpha changes only the five-byte ARGB literal
        // can carry the new pixel.
        seen[hash] = pixel;
        bytes.insert (bytes.end(), { opArgb, static_cast<std::uint8_t> (alpha (pixel)), static_cast<std::uint8_t> (red (pixel)), static_cast<std::uint8_t> (green (pixel)), static_cast<std::uint8_t> (blue (pixel)) });
    }
    else
    {
        seen[hash] = pixel;
        const int dr = difference (red (pixel), red (previous));
        const int dg = difference (green (pixel), green (previous));
        const int db = difference (blue (pixel), blue (previous));
        const auto small = [] (int d)
        { return d >= -2 && d <= 1; };
        // Each of dr, dg and db in −2 … 1 fits two bits, biased by 2. Example: dr = −1, dg = 0, db
        // = 1 gives 0x40 | 1 << 4 | 2 << 2 | 3 = 0x5b.
        if (small (dr) && small (dg) && small (db))
        {
            bytes.push_back (static_cast<std::uint8_t> (opDifference | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
        }
        else if (dg >= -32 && dg <= 31 && dr - dg >= -8 && dr - dg <= 7 && db - dg >= -8 && db - dg <= 7)
        {
            // Green in −32 … 31 goes in six bits; red and blue go as offsets in −8 … 7 from green,
            // one nibble each. Example: dg = 3, dr = 5, db = 1 gives 0xa3 then 0xa6.
            bytes.push_back (static_cast<std::uint8_t> (opLuma | (dg + 32)));
            bytes.push_back (static_cast<std::uint8_t> ((dr - dg + 8) << 4 | (db - dg + 8)));
        }
        else
        {
            // The RGB literal leaves alpha as it was; the decoder takes alpha from the previous
            // pixel.
            bytes.insert (bytes.end(), { opRgb, static_cast<std::uint8_t> (red (pixel)), static_cast<std::uint8_t> (green (pixel)), static_cast<std::uint8_t> (blue (pixel)) });
        }
    }
    previous = pixel;
}

void Encoder::flushRun()
{
    // Example: a run of 100 becomes one long run with extra 39, and a run of 60 becomes the single
    // byte 0xfb.
    while (run >= longRunMin)
    {
        const auto length = std::min (run, longRunMax);
        const auto extra = length - longRunMin;
        bytes.insert (bytes.end(), { opLongRun, static_cast<std::uint8_t> (extra), static_cast<std::uint8_t> (extra >> 8) });
        run -= length;
    }
    if (run > 0)
        bytes.push_back (static_cast<std::uint8_t> (opRun + run - 1));
    run = 0;
}

std::optional<Header> readHeader (std::span<const std::uint8_t> bytes) noexcept
{
    if (bytes.size() < headerBytes || !std::equal (magic.begin(), magic.end(), bytes.begin()))
        return std::nullopt;
    const auto width = readLittleEndian (bytes.data() + magic.size());
    const auto height = readLittleEndian (bytes.data() + magic.size() + 4);
    const auto flags = readLittleEndian (bytes.data() + magic.size() + 8);
    const auto frameWords = readLittleEndian (bytes.data() + magic.size() + 12);
    // width < 1 catches 0, since these values are unsigned. With both sides at most 32,768, width
    // * height is at most 2³⁰ and cannot overflow.
    if (width < 1 || height < 1 || width > maxSide || height > maxSide || flags > 1 || frameWords > width * height)
        return std::nullopt;
    return Header{ static_cast<int> (width), static_cast<int> (height), flags == 1, frameWords };
}

bool decode (std::span<const std::uint8_t> bytes, std::span<std::uint32_t> out) noexcept
{
    const auto header = readHeader (bytes);
    if (!header || out.size() != static_cast<std::size_t> (header->width) * static_cast<std::size_t> (header->height))
        return false;

    const std::uint8_t* in = bytes.data() + headerBytes;
    const std::uint8_t* const inEnd = bytes.data() + bytes.size();
    std::uint32_t* to = out.data();
    std::uint32_t* const toEnd = to + out.size();
    // Both start at zero, as in the Encoder, so a first pixel of 0 may arrive as a run or a seen
    // hit.
    std::array<std::uint32_t, 64> seen{};
    std::uint32_t pixel = 0;
    while (to != toEnd)
    {
        if (in == inEnd)
            return false;
        const std::uint32_t op = *in++;
        if (op < opDifference)
        {
            pixel = seen[op];
            *to++ = pixel;
            continue;
        }
        if (op < opLuma)
        {
            // Each two-bit field minus 2 wraps in unsigned arithmetic, and moved masks each
            // channel to eight bits, so a stored 1 acts as −1.
            pixel = moved (pixel, ((op >> 4) & 3) - 2, ((op >> 2) & 3) - 2, (op & 3) - 2);
        }
        else if (op < opRun)
        {
            if (in == inEnd)
                return false;
            const std::uint32_t dg = (op & 0x3f) - 32;
            const std::uint32_t second = *in++;
            pixel = moved (pixel, dg + (second >> 4) - 8, dg, dg + (second & 0x0f) - 8);
        }
        else if (op == opCopy)
        {
            if (inEnd - in < 2)
                return false;
            const std::size_t length = 1 + (in[0] | static_cast<std::size_t> (in[1]) << 8);
            in += 2;
            const std::size_t back = header->frameWords;
            // A copy needs a frame distance in the header, at least that many words already
            // written, and room for every one of its pixels.
            if (back == 0 || static_cast<std::size_t> (to - out.data()) < back || length > static_cast<std::size_t> (toEnd - to))
                return false;
            // Forward, one word at a time: a copy longer than a frame repeats what it has written.
            for (const auto* const end = to + length; to != end; ++to)
                *to = *(to - back);
            pixel = *(to - 1);
            continue;
        }
        else if (op <= opLongRun)
        {
            // 0xc0 means one pixel and 0xfb means sixty.
            std::uint32_t length = op - opRun + 1;
            if (op == opLongRun)
            {
                if (inEnd - in < 2)
                    return false;
                length = longRunMin + (in[0] | static_cast<std::uint32_t> (in[1]) << 8);
                in += 2;
            }
            if (length > static_cast<std::size_t> (toEnd - to))
                return false;
            to = std::fill_n (to, length, pixel);
            continue;
        }
        else if (op == opRgb)
        {
            if (inEnd - in < 3)
                return false;
            pixel = (pixel & 0xff000000u) | static_cast<std::uint32_t> (in[0]) << 16 | static_cast<std::uint32_t> (in[1]) << 8 | in[2];
            in += 3;
        }
        else
        {
            if (inEnd - in < 4)
                return false;
            pixel = static_cast<std::uint32_t> (in[0]) << 24 | static_cast<std::uint32_t> (in[1]) << 16 | static_cast<std::uint32_t> (in[2]) << 8 | in[3];
            in += 4;
        }
        // Only new pixels enter seen. The seen, copy and run branches continue before this line,
        // just as the encoder leaves the table unchanged for them.
        seen[hashOf (pixel)] = pixel;
        *to++ = pixel;
    }
    // Bytes left over after the last pixel make the whole decode fail.
    return in == inEnd;
}

} // namespace sarvane::artwork::pixels
