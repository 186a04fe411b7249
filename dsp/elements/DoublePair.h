#pragma once

#include <cstddef>
#include <type_traits>

namespace sarvane
{

/** Two doubles processed lane by lane (left and right channel of a stereo pair). One SSE2 register
    on x86-64; every arithmetic operator works per lane with the same IEEE rounding as on a single
    double, so a chain run on pairs gives each lane bit for bit what it gives run on doubles.

    The per-sample steps of the elements are templates over the sample type V: a double runs one
    channel, a DoublePair runs both channels at once. */
using DoublePair = double __attribute__ ((vector_size (16)));

/** Channel 0's value for a double, both channels' values for a pair. */
template <typename V>
inline V lanes ([[maybe_unused]] double channel0, [[maybe_unused]] double channel1) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return channel0;
    else
        return V{ channel0, channel1 };
}

/** The number of channels a sample type carries: 1 for a double, 2 for a pair. */
template <typename V>
inline constexpr std::size_t laneCount = std::is_same_v<V, double> ? 1 : 2;

/** Lane `lane` of a pair; a double is its own lane 0. */
template <typename V>
inline double laneOf (V v, [[maybe_unused]] std::size_t lane) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return v;
    else
        return v[lane];
}

/** The same value in every lane. */
template <typename V>
inline V splat (double x) noexcept
{
    return lanes<V> (x, x);
}

/** Writes a double to channel 0, a pair to channels 0 and 1. */
inline void storeLanes (double v, double& channel0, double&) noexcept { channel0 = v; }
inline void storeLanes (DoublePair v, double& channel0, double& channel1) noexcept
{
    channel0 = v[0];
    channel1 = v[1];
}

/** Channel 0 of a state pair for a double, the whole pair for a DoublePair: states kept as pairs
    (lane = channel) serve the mono and the stereo steps alike. */
template <typename V>
inline V loadLanes (const DoublePair& state) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return state[0];
    else
        return state;
}

/** Writes a double to channel 0 of a state pair, a pair to both channels. */
inline void storeLanes (double v, DoublePair& state) noexcept { state[0] = v; }
inline void storeLanes (DoublePair v, DoublePair& state) noexcept { state = v; }

/** Writes channel 0 of two state pairs, lane 0 to the first and lane 1 to the second: two mono
    filters stepped in the lanes of one pair. A double writes the first only. */
inline void storeLanes (double v, DoublePair& first, DoublePair&) noexcept { first[0] = v; }
inline void storeLanes (DoublePair v, DoublePair& first, DoublePair& second) noexcept
{
    first[0] = v[0];
    second[0] = v[1];
}

} // namespace sarvane
