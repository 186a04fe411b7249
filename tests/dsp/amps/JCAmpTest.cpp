#include "amps/JCAmp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

using namespace sarvane;

namespace
{

constexpr AmpControl allControls[] = { AmpControl::gain, AmpControl::low, AmpControl::mid, AmpControl::high, AmpControl::presence, AmpControl::master };

/** Prepares a module as the processor does when switching it in. */
template <typename Amp>
void switchIn (Amp& amp, float rate, float controlValue = 0.5f)
{
    amp.setSampleRate (rate);
    amp.reset();
    for (auto c : allControls)
        amp.setControl (c, controlValue);
    amp.active = true;
    amp.updateAll();
}

/** A plucked chord: three decaying partials at 110, 220.5 and 331 Hz. */
std::vector<float> pluck (int length, double rate, double level = 0.6)
{
    std::vector<float> v (static_cast<std::size_t> (length));
    for (int n = 0; n < length; ++n)
    {
        const double t = n / rate;
        const double w = 2.0 * std::numbers::pi * t;
        v[static_cast<std::size_t> (n)] = static_cast<float> (level * std::exp (-t / 0.2) * (std::sin (w * 110.0) + 0.5 * std::sin (w * 220.5) + 0.25 * std::sin (w * 331.0)));
    }
    return v;
}

template <typename Amp>
class JCChannel : public ::testing::Test
{
};

using Channels = ::testing::Types<JCAmpClean, JCAmpLead>;
TYPED_TEST_SUITE (JCChannel, Channels);

} // namespace

TYPED_TEST (JCChannel, SilenceInGivesExactSilenceOut)
{
    for (float rate : { 44100.0f, 96000.0f })
    {
        TypeParam amp;
        switchIn (amp, rate, 1.0f);
        std::vector<float> l (4096, 0.0f), r (4096, 0.0f);
        amp.processStereo (l.data(), r.data(), 4096);
        amp.processMono (l.data(), 4096);
        for (std::size_t i = 0; i < l.size(); ++i)
        {
            ASSERT_EQ (l[i], 0.0f) << i;
            ASSERT_EQ (r[i], 0.0f) << i;
        }
    }
}

TYPED_TEST (JCChannel, InactiveLeavesBuffersBitIdentical)
{
    TypeParam amp;
    switchIn (amp, 48000.0f);
    amp.active = false;
    auto l = pluck (256, 48000.0);
    l[3] = std::nanf ("");
    auto r = pluck (256, 48000.0, -0.3);
    const auto l0 = l, r0 = r;
    amp.processStereo (l.data(), r.data(), 256);
    amp.processMono (r.data(), 256);
    EXPECT_EQ (0, std::memcmp (l.data(), l0.data(), l.size() * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (r.data(), r0.data(), r.size() * sizeof (float)));
}

TYPED_TEST (JCChannel, StereoRunsEachChannelExactlyLikeMono)
{
    TypeParam stereo, monoLeft, monoRight;
    for (auto* amp : { &stereo, &monoLeft, &monoRight })
        switchIn (*amp, 44100.0f);
    auto l = pluck (3000, 44100.0), r = pluck (3000, 44100.0, -0.9);
    auto ml = l, mr = r;
    // A control change mid-way exercises the shared glide.
    stereo.processStereo (l.data(), r.data(), 1500);
    monoLeft.processMono (ml.data(), 1500);
    monoRight.processMono (mr.data(), 1500);
    for (auto* amp : { &stereo, &monoLeft, &monoRight })
        amp->setControl (AmpControl::gain, 0.9f);
    stereo.processStereo (l.data() + 1500, r.data() + 1500, 1500);
    monoLeft.processMono (ml.data() + 1500, 1500);
    monoRight.processMono (mr.data() + 1500, 1500);
    EXPECT_EQ (l, ml);
    EXPECT_EQ (r, mr);
}

TYPED_TEST (JCChannel, MasterAtZeroSilencesAndLoudInputStaysBounded)
{
    TypeParam amp;
    switchIn (amp, 48000.0f, 1.0f);
    auto loud = pluck (48000, 48000.0, 8.0);
    auto quiet = loud;
    amp.processMono (loud.data(), 48000);
    float peak = 0.0f;
    for (float x : loud)
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_GT (peak, 0.05f);
    EXPECT_LT (peak, 4.0f); // the clipper bounds the output

    amp.setControl (AmpControl::master, 0.0f);
    amp.reset();
    amp.updateAll();
    amp.processMono (quiet.data(), 48000);
    for (float x : quiet)
        ASSERT_EQ (x, 0.0f);
}

//==============================================================================
// Golden recordings: a fixed input through each channel at two model rates, with a control
// change half-way. SARVANE_REGENERATE_GOLDEN=1 rewrites the recordings on purpose.
namespace
{

constexpr int goldenLength = 2048;
constexpr int goldenStride = 4;
const char* const goldenPath = SARVANE_AMPS_TEST_DATA "/jc_golden.txt";

template <typename Amp>
std::vector<float> goldenRun (float rate)
{
    Amp amp;
    switchIn (amp, rate);
    auto x = pluck (goldenLength, rate, 0.8);
    amp.processMono (x.data(), goldenLength / 2);
    amp.setControl (AmpControl::gain, 0.9f);
    amp.setControl (AmpControl::high, 0.2f);
    amp.processMono (x.data() + goldenLength / 2, goldenLength / 2);
    std::vector<float> kept;
    for (int i = 0; i < goldenLength; i += goldenStride)
        kept.push_back (x[static_cast<std::size_t> (i)]);
    return kept;
}

std::map<std::string, std::vector<float>> goldenRuns()
{
    return { { "JCAmpClean@44100", goldenRun<JCAmpClean> (44100.0f) },
             { "JCAmpClean@96000", goldenRun<JCAmpClean> (96000.0f) },
             { "JCAmpLead@44100", goldenRun<JCAmpLead> (44100.0f) },
             { "JCAmpLead@96000", goldenRun<JCAmpLead> (96000.0f) } };
}

std::map<std::string, std::vector<float>> readGolden()
{
    std::map<std::string, std::vector<float>> runs;
    std::ifstream in (goldenPath);
    std::string line, key;
    while (std::getline (in, line))
    {
        if (line.empty())
            continue;
        if (line[0] == '#')
            key = line.substr (2);
        else
            runs[key].push_back (std::stof (line));
    }
    return runs;
}

} // namespace

TEST (JCAmpGolden, OutputMatchesTheRecording)
{
    const auto runs = goldenRuns();
    const char* regenerate = std::getenv ("SARVANE_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string (regenerate) == "1")
    {
        std::ofstream out (goldenPath);
        out.precision (9);
        for (const auto& [key, values] : runs)
        {
            out << "# " << key << "\n";
            for (float v : values)
                out << v << "\n";
        }
        GTEST_SKIP() << "golden recordings rewritten: " << goldenPath;
    }

    const auto golden = readGolden();
    ASSERT_EQ (golden.size(), runs.size()) << "missing or unreadable " << goldenPath;
    for (const auto& [key, values] : runs)
    {
        const auto it = golden.find (key);
        ASSERT_NE (it, golden.end()) << key;
        ASSERT_EQ (it->second.size(), values.size()) << key;
        float peak = 0.0f;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_NEAR (values[i], it->second[i], 1e-5f + 1e-5f * std::abs (it->second[i])) << key << " sample " << i * goldenStride;
            peak = std::max (peak, std::abs (values[i]));
        }
        EXPECT_GT (peak, 0.01f) << key; // the recording is not silence
    }
}
