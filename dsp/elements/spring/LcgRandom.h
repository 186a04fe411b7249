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
        state = state * multiplier + increment;
        return valueOf (state);
    }

    /** `count` values of next() in order. Four interleaved streams, each stepping four values at a
        time (state·a⁴ + c·(a³ + a² + a + 1), all modulo 2³²), give the very same sequence without
        each multiply waiting for the one before. */
    void fill (int* values, int count) noexcept
    {
        constexpr std::uint32_t a = multiplier, c = increment;
        constexpr std::uint32_t a4 = a * a * a * a;
        constexpr std::uint32_t c4 = c * (a * a * a + a * a + a + 1u);
        int n = 0;
        if (count >= 4)
        {
            std::uint32_t streams[4];
            for (auto& s : streams)
                s = state = state * a + c;
            for (;;)
            {
                for (int j = 0; j < 4; ++j)
                    values[n + j] = valueOf (streams[j]);
                n += 4;
                if (n + 4 > count)
                    break;
                for (auto& s : streams)
                    s = s * a4 + c4;
            }
            state = streams[3];
        }
        for (; n < count; ++n)
            values[n] = next();
    }

    std::uint32_t state = defaultSeed;

private:
    static constexpr std::uint32_t multiplier = 214013u, increment = 2531011u;

    static int valueOf (std::uint32_t s) noexcept { return static_cast<int> ((s >> 16) & 0x7FFFu); }
};

} // namespace sarvane
