// The JC channels against their golden recordings; the properties every channel keeps are checked
// for the JC channels with the others in ChannelPropertiesTest.cpp.
#include "amps/JCAmp.h"
#include "ChannelHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

/** The recorded run: gain and high change half-way. */
template <typename Amp>
std::vector<float> recordedRun (float rate)
{
    return goldenRun<Amp> (rate, { { AmpControl::gain, 0.9f }, { AmpControl::high, 0.2f } });
}

} // namespace

TEST (JCAmpGolden, OutputMatchesTheRecording)
{
    GoldenFile (SARVANE_TEST_DATA "/amps/jc_golden.txt")
        .check ({ { "JCAmpClean@44100", recordedRun<JCAmpClean> (44100.0f) },
                  { "JCAmpClean@96000", recordedRun<JCAmpClean> (96000.0f) },
                  { "JCAmpLead@44100", recordedRun<JCAmpLead> (44100.0f) },
                  { "JCAmpLead@96000", recordedRun<JCAmpLead> (96000.0f) } });
}
