#pragma once

#include <cstdint>

namespace sarvane
{

/** The spring reverb's pseudo-random numbers: the 32-bit linear congruential sequence
    state ← state·214013 + 2531011, each value bits 16 … 30 of the new state (0 … 32767).

    One generator belongs to one reverb instance, which hands it to the elements that draw from it,
    so instances neither share nor lock a process-wide generator and each one repeats the same
    sequence from its seed. Audio thread only (or while playback is prepared). */
struct LcgRandom
{
    static constexpr std::uint32_t defaultSeed = 5778;

    /** Restarts the sequence. */
    void seed (std::uint32_t value) noexcept { state = value; }

    /** The next value, 0 … 32767. */
    int next() noexcept
    {
        state = state * 214013u + 2531011u;
        return static_cast<int> ((state >> 16) & 0x7FFFu);
    }

    std::uint32_t state = defaultSeed;
};

} // namespace sarvane
