#pragma once

#include "elements/spring/TenthOrderLowpass.h"

namespace sarvane
{

/** The spring reverb's output low-pass: a tenth-order Chebyshev type I filter (see
    TenthOrderLowpass) with unity gain at DC, 0.0435 dB of passband ripple and its half-power
    point at 5000 Hz. Each band of rates loads the set designed for its nominal rate:

    | rate             | nominal rate |
    |------------------|--------------|
    | below 23025      | 22050 |
    | 23025 to 34050   | 24000 |
    | 34050 to 46000   | 44100 |
    | 46000 to 68000   | 48000 |
    | 68000 to 92000   | 88200 |
    | 92000 to 136200  | 96000 |
    | 136200 to 184200 | 176400 |
    | 184200 and above | 192000 |

    The 44.1 kHz set is loaded at construction. */
class SpringLowpassFilter final : public RateDesignedLowpass<SpringLowpassFilter>
{
public:
    /** The set used at a rate. */
    static const TenthOrderDesign& designForRate (float rate) noexcept;
};

} // namespace sarvane
