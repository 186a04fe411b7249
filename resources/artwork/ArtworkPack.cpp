/*
 * Finds one image's bytes inside an artwork pack that is linked into the program between two
 * symbols. The pack holds a header with a magic and an image count, then one 8-byte record per
 * image and scale: a little-endian offset and a size. Any bad argument or failed check gives an
 * empty span.
 */
#include "ArtworkCatalog.h"

#include <algorithm>

extern "C" const std::uint8_t sarvane_artwork_begin[];
extern "C" const std::uint8_t sarvane_artwork_end[];

namespace sarvane::artwork
{
namespace
{
std::uint32_t readLittleEndian (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t> (p[0]) | (static_cast<std::uint32_t> (p[1]) << 8) | (static_cast<std::uint32_t> (p[2]) << 16) | (static_cast<std::uint32_t> (p[3]) << 24);
}
} // namespace

std::span<const std::uint8_t> imageBytes (Id id, int scale) noexcept
{
    const std::span<const std::uint8_t> file (sarvane_artwork_begin, sarvane_artwork_end);
    const int index = static_cast<int> (id);
    if (index < 0 || index >= count || (scale != 1 && scale != 2))
        return {};
    if (file.size() < pack::headerBytes + pack::indexBytes || !std::equal (pack::magic.begin(), pack::magic.end(), file.begin()) || readLittleEndian (file.data() + pack::magic.size()) != static_cast<std::uint32_t> (count))
        return {};

    // Records run image by image, each image's scales in order; with two scales, image 3 at scale
    // 2 is slot 3 · 2 + 1 = 7.
    const std::size_t slot = static_cast<std::size_t> (index) * scales.size() + static_cast<std::size_t> (scale - 1);
    const std::uint8_t* record = file.data() + pack::headerBytes + slot * 8;
    const std::size_t offset = readLittleEndian (record);
    const std::size_t size = readLittleEndian (record + 4);
    // Written as size > file.size() − offset so that offset + size cannot overflow.
    if (offset > file.size() || size > file.size() - offset)
        return {};
    return file.subspan (offset, size);
}

} // namespace sarvane::artwork
