#include "effects/SpringLowpassFilter.h"

#include "ChebyshevLowpassSets.h"

namespace sarvane
{

const TenthOrderDesign& SpringLowpassFilter::designForRate (float rate) noexcept
{
    if (rate >= 34050.0f && rate < 46000.0f)
        return chebyshevLowpass5kHzAt44100;
    static constexpr float bandEnds[] = { 23025.0f, 34050.0f, 46000.0f, 68000.0f, 92000.0f, 136200.0f, 184200.0f };
    std::size_t band = 0;
    while (band < std::size (bandEnds) && rate >= bandEnds[band])
        ++band;
    // The generated sets are in the bands' order of nominal rates.
    return generated::chebyshevLowpass5kHz[band];
}

} // namespace sarvane
