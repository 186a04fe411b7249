#pragma once

#include <array>
#include <string_view>

namespace sarvane
{

/** One tempo-locked note value of the tremolo's speed control. */
struct NoteValue
{
    std::string_view name; ///< as the speed control's text shows it, e.g. "1/8D"
    float beatsPerPeriod;  ///< the oscillator period in quarter-note beats
};

/** The 17 note values "2/1" … "1/32T" in the order of the speed control. The triplets' periods
    are the decimals 2.666, 1.333, 0.666, 0.333, 0.166, not exact thirds, as the tremolo has always
    timed them. The parameter texts read the names from here, so a text names the note played. */
inline constexpr std::array<NoteValue, 17> noteValues{ { { "2/1", 16.0f },
                                                         { "1/1", 8.0f },
                                                         { "1/2D", 6.0f },
                                                         { "1/2", 4.0f },
                                                         { "1/2T", 2.666f },
                                                         { "1/4D", 3.0f },
                                                         { "1/4", 2.0f },
                                                         { "1/4T", 1.333f },
                                                         { "1/8D", 1.5f },
                                                         { "1/8", 1.0f },
                                                         { "1/8T", 0.666f },
                                                         { "1/16D", 0.75f },
                                                         { "1/16", 0.5f },
                                                         { "1/16T", 0.333f },
                                                         { "1/32D", 0.375f },
                                                         { "1/32", 0.25f },
                                                         { "1/32T", 0.166f } } };

inline constexpr int noteValueCount = static_cast<int> (noteValues.size());

/** Note-value step 0 … 16 of a speed control v: k when float(k/17) ≤ v, the last step from 16/17
    up; the speed range is cut into 17 equal intervals. */
constexpr int noteStepForSpeed (float speedControl) noexcept
{
    for (int k = noteValueCount - 1; k > 0; --k)
        if (speedControl >= static_cast<float> (k) / static_cast<float> (noteValueCount))
            return k;
    return 0;
}

} // namespace sarvane
