// The embedded artwork's image format: every kind of picture comes back word for word, and bytes
// that are cut short, run past the image or carry leftovers are refused without reading or
// writing outside the buffers (the sanitizer build checks that).
#include <artwork/PixelCodec.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
namespace pixels = sarvane::artwork::pixels;

struct Picture
{
    std::string name;
    int width, height;
    std::function<std::uint32_t (int x, int y)> pixel;
    std::uint32_t frameWords = 0;
};

std::uint32_t argb (std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

/** A fixed pseudo-random word for (x, y): noise that none of the short codes fits. */
std::uint32_t noise (int x, int y)
{
    auto h = static_cast<std::uint32_t> (x) * 0x9e3779b1u ^ static_cast<std::uint32_t> (y) * 0x85ebca77u;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    return h ^ (h >> 12);
}

/** Premultiplied: no colour channel above alpha. */
std::uint32_t premultiplied (std::uint32_t word)
{
    const auto a = word >> 24;
    return argb (a, ((word >> 16) & 0xff) * a / 255, ((word >> 8) & 0xff) * a / 255, (word & 0xff) * a / 255);
}

// Together they take every operation: short and long runs (one longer than a long run holds),
// seen pixels, small and larger differences, RGB and ARGB literals, and an image of one pixel.
const Picture pictures[] = {
    { "one opaque pixel", 1, 1, [] (int, int)
      { return argb (255, 12, 34, 56); } },
    { "transparent, longer than one long run", 300, 250, [] (int, int)
      { return 0u; } },
    { "smooth opaque gradient", 97, 31, [] (int x, int y)
      { return argb (255, static_cast<std::uint32_t> (x) * 2 & 0xff, static_cast<std::uint32_t> (y) * 7 & 0xff, static_cast<std::uint32_t> (x + y) & 0xff); } },
    { "opaque noise", 33, 17, [] (int x, int y)
      { return noise (x, y) | 0xff000000u; } },
    { "premultiplied noise with every alpha", 64, 40, [] (int x, int y)
      { return premultiplied (noise (x, y)); } },
    { "stripes of two colours", 50, 20, [] (int x, int)
      { return (x / 3) % 2 == 0 ? argb (255, 200, 10, 10) : argb (128, 0, 64, 0); } },
    { "a disc with soft edges on transparency", 41, 41, [] (int x, int y)
      {
          const int d2 = (x - 20) * (x - 20) + (y - 20) * (y - 20);
          const auto a = static_cast<std::uint32_t> (d2 < 300 ? 255 : d2 < 400 ? 400 - d2
                                                                               : 0);
          return premultiplied (argb (a, 180, 140, 90));
      } },
    { "a filmstrip of noise whose frames differ in a moving square", 24, 5 * 20, [] (int x, int y)
      {
          const int frame = y / 20, row = y % 20;
          const bool inSquare = x >= 3 * frame && x < 3 * frame + 4 && row >= 8 && row < 12;
          return inSquare ? argb (255, 255, 255, 255) : noise (x, row) | 0xff000000u;
      },
      24 * 20 },
};

std::vector<std::uint32_t> wordsOf (const Picture& p)
{
    std::vector<std::uint32_t> words;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            words.push_back (p.pixel (x, y));
    return words;
}

std::vector<std::uint8_t> encode (const Picture& p)
{
    const auto words = wordsOf (p);
    pixels::Encoder encoder (p.width, p.height, p.frameWords);
    for (int y = 0; y < p.height; ++y)
        encoder.addRow (std::span (words).subspan (static_cast<std::size_t> (y * p.width), static_cast<std::size_t> (p.width)));
    return encoder.finish();
}
} // namespace

TEST (PixelCodec, EveryKindOfPictureComesBackWordForWord)
{
    for (const auto& p : pictures)
    {
        const auto bytes = encode (p);
        const auto header = pixels::readHeader (bytes);
        ASSERT_TRUE (header.has_value()) << p.name;
        EXPECT_EQ (header->width, p.width) << p.name;
        EXPECT_EQ (header->height, p.height) << p.name;

        const auto original = wordsOf (p);
        const bool opaque = std::all_of (original.begin(), original.end(), [] (std::uint32_t w)
                                         { return w >> 24 == 0xff; });
        EXPECT_EQ (header->opaque, opaque) << p.name;

        std::vector<std::uint32_t> decoded (original.size(), 0xdeadbeefu);
        ASSERT_TRUE (pixels::decode (bytes, decoded)) << p.name;
        EXPECT_EQ (decoded, original) << p.name;
    }
}

TEST (PixelCodec, RefusesBytesThatAreCutShortRunPastTheImageOrCarryLeftovers)
{
    for (const auto& p : pictures)
    {
        const auto bytes = encode (p);
        std::vector<std::uint32_t> out (static_cast<std::size_t> (p.width * p.height));

        // Every cut: a heap copy of exactly that length, so any read past it is caught.
        for (std::size_t length = 0; length < bytes.size(); ++length)
        {
            const std::vector<std::uint8_t> cut (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (length));
            EXPECT_FALSE (pixels::decode (cut, out)) << p.name << ", cut to " << length;
        }

        auto longer = bytes;
        longer.push_back (0xc0); // one more pixel of run
        EXPECT_FALSE (pixels::decode (longer, out)) << p.name;

        std::vector<std::uint32_t> smaller (out.size() - 1);
        EXPECT_FALSE (pixels::decode (bytes, smaller)) << p.name;
    }

    // A copy from before the first pixel.
    std::vector<std::uint8_t> early (pixels::headerBytes, 0);
    std::copy (pixels::magic.begin(), pixels::magic.end(), early.begin());
    early[4] = 4;  // width
    early[8] = 2;  // height
    early[16] = 4; // one frame a row
    early.insert (early.end(), { 0xfc, 0x00, 0x00 });
    std::vector<std::uint32_t> out (8);
    EXPECT_FALSE (pixels::decode (early, out));

    // Headers that do not describe an image of this format.
    auto bytes = encode (pictures[0]);
    for (const std::size_t at : { std::size_t{ 0 }, std::size_t{ 7 }, std::size_t{ 11 }, std::size_t{ 12 } })
    {
        auto broken = bytes;
        broken[at] ^= 0x80;
        EXPECT_FALSE (pixels::readHeader (broken).has_value()) << "byte " << at;
    }
}

TEST (PixelCodec, TheEncoderRefusesRowsThatDoNotFit)
{
    EXPECT_THROW (pixels::Encoder (0, 5), std::invalid_argument);
    EXPECT_THROW (pixels::Encoder (5, pixels::maxSide + 1), std::invalid_argument);
    EXPECT_THROW (pixels::Encoder (5, 4, 4), std::invalid_argument);  // a frame shorter than a row
    EXPECT_THROW (pixels::Encoder (5, 4, 25), std::invalid_argument); // longer than the image

    pixels::Encoder encoder (2, 1);
    const std::vector<std::uint32_t> shortRow (1);
    EXPECT_THROW (encoder.addRow (shortRow), std::logic_error);
    EXPECT_THROW (encoder.finish(), std::logic_error);
    const std::vector<std::uint32_t> row (2);
    encoder.addRow (row);
    EXPECT_THROW (encoder.addRow (row), std::logic_error);
}
