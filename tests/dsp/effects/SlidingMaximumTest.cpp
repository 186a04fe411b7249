#include "effects/SlidingMaximum.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

// Against the maximum taken over the window directly, on noise quantised to few levels (many ties),
// on a falling and a rising ramp, and across a change of window length.
TEST (SlidingMaximum, EqualsTheDirectWindowMaximum)
{
    const auto raw = noise (5000, 1.0f, 77);
    std::vector<double> quantised, falling, rising;
    for (std::size_t n = 0; n < raw.size(); ++n)
    {
        quantised.push_back (std::round (std::abs (raw[n]) * 4.0));
        falling.push_back (5000.0 - static_cast<double> (n));
        rising.push_back (static_cast<double> (n));
    }
    for (const auto* stream : { &quantised, &falling, &rising })
        for (int window : { 1, 2, 11, 24, 96, 128 })
        {
            SCOPED_TRACE (window);
            SlidingMaximum maximum;
            maximum.clear();
            for (std::size_t n = 0; n < stream->size(); ++n)
            {
                const int w = n < 2500 ? window : std::max (1, window / 2); // shrinks halfway
                const auto first = n + 1 >= static_cast<std::size_t> (w) ? n + 1 - static_cast<std::size_t> (w) : 0;
                const double direct = *std::max_element (stream->begin() + static_cast<long> (first), stream->begin() + static_cast<long> (n) + 1);
                ASSERT_EQ (maximum.push ((*stream)[n], w), direct) << n;
            }
        }
}
