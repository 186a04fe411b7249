#include "ChirpDownSampleFilter.h"

#include "ChebyshevLowpassSets.h"

namespace sarvane
{

namespace
{
const TenthOrderDesign& generatedSet (double nominalRate) noexcept
{
    for (const auto& set : generated::chebyshevLowpass5kHz)
        if (set.nominalRateHz == nominalRate)
            return set;
    return chebyshevLowpass5kHzAt44100;
}
} // namespace

const TenthOrderDesign& ChirpDownSampleFilter::designForRate (float rate) noexcept
{
    // One design per octave family, its cutoff a fixed fraction of the running rate.
    if (rate < 34050.0f)
        return generatedSet (22050.0);
    if (rate < 68000.0f)
        return chebyshevLowpass5kHzAt44100;
    if (rate < 136200.0f)
        return generatedSet (88200.0);
    return generatedSet (176400.0);
}

} // namespace sarvane
