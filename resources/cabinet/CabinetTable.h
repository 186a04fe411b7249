#pragma once

#include <cstddef>
#include <span>

namespace sarvane
{

/** The built-in cabinet's 480 stored impulse responses, synthesized at build time from a physical
    model of speakers, cabinets, microphones and room (tools/cabinet-table) and linked into the
    program as read-only data shared by every instance.

    Each response has 8192 samples, at 88.2 kHz (family 0, for the 44.1 kHz family of host rates)
    or at 96 kHz (family 1, the 48 kHz family). Response i = 6·g + 3·row + column, with the group
    g = 16·(cabinet − 1) + 8·family + 2·slot(mic) + (angle − 1), where cabinet is 1 … 5, mic 1 … 4,
    angle 1 (straight) or 2 (angled 45°), slot(mic) orders the microphones 3, 2, 1, 4, row 0 is the
    near and row 1 the far distance, column 0 the cone's centre (cap), 1 halfway and 2 its edge.
    The six responses of a group are aligned to a common onset so that they can be interpolated.
    Every response has its largest magnitude between samples 28 and 43; those of family 1 are
    scaled to 0.8912509 (−1 dB) at that peak, those of family 0 by the same factor times
    88200/96000, and every response runs, decaying, to its last sample. */
namespace cabinettable
{
inline constexpr int numResponses = 480;
inline constexpr int responseLength = 8192;
inline constexpr int numCabinets = 5;
inline constexpr int numMics = 4;
inline constexpr int numAngles = 2;
inline constexpr int numFamilies = 2;
inline constexpr int responsesPerGroup = 6;
inline constexpr double familyRateHz[numFamilies] = { 88200.0, 96000.0 };

/** Position of a microphone's groups within a cabinet and family: mic 3, 2, 1, 4. */
constexpr int micSlot (int mic) noexcept { return mic == 3 ? 0 : mic == 2 ? 1
                                                             : mic == 1   ? 2
                                                                          : 3; }

/** First response of the group of cabinet 1 … 5, mic 1 … 4, angle 1 … 2, family 0 … 1. */
constexpr int groupStart (int cabinet, int mic, int angle, int family) noexcept
{
    return responsesPerGroup * (16 * (cabinet - 1) + 8 * family + 2 * micSlot (mic) + (angle - 1));
}

/** Response number of one position (row 0 … 1, column 0 … 2) of a group. */
constexpr int responseIndex (int cabinet, int mic, int angle, int family, int row, int column) noexcept
{
    return groupStart (cabinet, mic, angle, family) + 3 * row + column;
}

/** All 480 × 8192 samples, response after response. Any thread. */
std::span<const double> samples() noexcept;

/** Size of the linked data in bytes (8 per sample when the build is sound). */
std::size_t storedBytes() noexcept;

/** The 8192 samples of one response. */
inline std::span<const double> response (int index) noexcept
{
    return samples().subspan (static_cast<std::size_t> (index) * responseLength, responseLength);
}
} // namespace cabinettable

} // namespace sarvane
