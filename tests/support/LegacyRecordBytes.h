#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sarvane::testing
{

/** The bytes of an old binary preset record (476 bytes, little-endian): the given stored values
    (the rest 0) and text fields, the magic unless switched off. */
struct LegacyRecordBytes
{
    static constexpr std::size_t size = 476;

    std::array<float, 44> stored{};
    std::string name = "Clean"; ///< bytes of the name field, cut to its 28 bytes
    std::string path = "empty"; ///< bytes of the path field, cut to its 260 bytes
    int version = 1;
    int panel = 0;
    bool magic = true;

    std::vector<unsigned char> bytes() const
    {
        std::vector<unsigned char> b (size, 0);
        if (magic)
            std::memcpy (b.data(), "PRST1", 6);
        b[6] = static_cast<unsigned char> (version & 0xff);
        b[7] = static_cast<unsigned char> (version >> 8);
        std::copy (name.begin(), name.begin() + static_cast<std::ptrdiff_t> (std::min<std::size_t> (name.size(), 28)), b.begin() + 8);
        for (std::size_t i = 0; i < stored.size(); ++i)
        {
            std::uint32_t bits = 0;
            std::memcpy (&bits, &stored[i], 4);
            for (std::size_t k = 0; k < 4; ++k)
                b[36 + 4 * i + k] = static_cast<unsigned char> (bits >> (8 * k));
        }
        b[212] = static_cast<unsigned char> (panel);
        std::copy (path.begin(), path.begin() + static_cast<std::ptrdiff_t> (std::min<std::size_t> (path.size(), 260)), b.begin() + 216);
        return b;
    }

    /** A full host state: the 8-byte header with version word 1 and 24 records. */
    static std::vector<unsigned char> state (const std::array<LegacyRecordBytes, 24>& records)
    {
        std::vector<unsigned char> b (8, 0);
        b[6] = 1;
        for (const auto& r : records)
        {
            const auto bytes = r.bytes();
            b.insert (b.end(), bytes.begin(), bytes.end());
        }
        return b;
    }
};

} // namespace sarvane::testing
