#pragma once

#include "TenthOrderLowpass.h"

namespace sarvane
{

/** The anti-alias filter before, and the anti-image filter after, the decimated all-pass cascade
    of a spring loop (ChirpLowDS): a tenth-order Chebyshev type I low-pass (see TenthOrderLowpass)
    whose half-power point sits at 5000 Hz for the nominal rates 22050, 44100, 88200 and 176400 Hz
    and scales with the rate within each band:

    | rate              | half-power point      |
    |-------------------|-----------------------|
    | below 34050       | 5000/22050 of the rate  |
    | 34050 to 68000    | 5000/44100 of the rate  |
    | 68000 to 136200   | 5000/88200 of the rate  |
    | 136200 and above  | 5000/176400 of the rate |

    DC passes at unity, the passband peaks at 1/0.995, and 6000 Hz at the nominal rates lies
    about 40 dB down. */
class ChirpDownSampleFilter final : public RateDesignedLowpass<ChirpDownSampleFilter>
{
public:
    /** The set used at a rate. */
    static const TenthOrderDesign& designForRate (float rate) noexcept;
};

} // namespace sarvane
