// Measured frequency responses of every linear stage of the MV and BKVG models at their extreme
// and middle settings, over 20 Hz to 20 kHz in sixths of an octave, checked against each stage's
// own H(s) (bilinear frequency warping included). tools/plot draws the same curves.
#include "ChannelHelpers.h"
#include "amps/BKVGStages.h"
#include "amps/MVStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

// This rate is used both to build each stage and to warp its analog response.
constexpr double rate = 48000.0;

/** Measures one stage at each setting against its H(s) within 0.02 dB, from 20 Hz to 20 kHz. */
template <typename Stage>
void expectCurvesFollowTheNetwork (const std::string& title, const std::vector<std::pair<std::string, std::function<void (Stage&)>>>& settings)
{
    // Each pair is a label, used only in failure messages, and a function that sets the stage's
    // controls.
    for (const auto& [label, apply] : settings)
    {
        // A new stage per setting, with controls set before setSampleRate, so no filter state or
        // coefficients carry over between settings.
        Stage stage;
        apply (stage);
        stage.setSampleRate (static_cast<float> (rate));
        // 37 log-spaced points, 12 per decade, from 20 Hz (i = 0) to 20 kHz (i = 36).
        for (int i = 0; i <= 36; ++i)
        {
            const double hz = 20.0 * std::pow (1000.0, i / 36.0);
            const double measured = stageGainAt (stage, hz, rate);
            const double expected = analogGainAt (stage, hz, rate);
            // A non-finite measurement returns from this helper, which skips the remaining
            // settings of this stage.
            ASSERT_TRUE (std::isfinite (measured)) << title << " " << label << " " << hz;
            // The comparison is in dB, so the 0.02 dB bound is the same relative error at every
            // level.
            EXPECT_NEAR (toDb (measured), toDb (expected), 0.02) << title << " " << label << " at " << hz << " Hz";
        }
    }
}

} // namespace

TEST (ToneStackResponses, MeasuredCurvesFollowEachNetwork)
{
    // tone also forces the gain of MVCleanGainTS to 1, as its title states; the other stages are
    // set only through their tone controls.
    expectCurvesFollowTheNetwork<MVCleanGainTS> ("MVCleanGainTS gain 1", { { "L0 M0 H1", tone<MVCleanGainTS> (0, 0, 1) }, { "all 0.5", tone<MVCleanGainTS> (0.5f, 0.5f, 0.5f) }, { "all 1", tone<MVCleanGainTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVCleanGainTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVCleanGainTS> (1, 0, 1) } });
    expectCurvesFollowTheNetwork<MVLeadTS> ("MVLeadTS", { { "all 0", tone<MVLeadTS> (0, 0, 0) }, { "all 0.5", tone<MVLeadTS> (0.5f, 0.5f, 0.5f) }, { "all 1", tone<MVLeadTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVLeadTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVLeadTS> (1, 0, 1) } });
    expectCurvesFollowTheNetwork<BKVGTS> ("BKVGTS", { { "all 0", tone<BKVGTS> (0, 0, 0) }, { "all 0.5", tone<BKVGTS> (0.5f, 0.5f, 0.5f) }, { "all 1", tone<BKVGTS> (1, 1, 1) }, { "L1 M0 H0", tone<BKVGTS> (1, 0, 0) }, { "L1 M0 H1", tone<BKVGTS> (1, 0, 1) } });

    const auto mp = [] (float master, float presence)
    { return [=] (MVMasterPresence& s)
      { s.master = master; s.presence = presence; }; };
    expectCurvesFollowTheNetwork<MVMasterPresence> ("MVMasterPresence", { { "M1 P0", mp (1, 0) }, { "M0.5 P0.5", mp (0.5f, 0.5f) }, { "M1 P1", mp (1, 1) }, { "M0.1 P1", mp (0.1f, 1) }, { "M0.5 P0", mp (0.5f, 0) } });

    const auto presence = [] (float v)
    { return [=] (BKVGPresence& s)
      { s.presence = v; }; };
    expectCurvesFollowTheNetwork<BKVGPresence> ("BKVGPresence", { { "P0", presence (0) }, { "P0.5", presence (0.5f) }, { "P1", presence (1) } });

    const auto mvGain = [] (float v)
    { return [=] (MVLeadGain& s)
      { s.gain = v; }; };
    expectCurvesFollowTheNetwork<MVLeadGain> ("MVLeadGain", { { "G0.1", mvGain (0.1f) }, { "G0.5", mvGain (0.5f) }, { "G1", mvGain (1) } });

    const auto bkGain = [] (float v)
    { return [=] (BKVGGain& s)
      { s.gain = v; }; };
    expectCurvesFollowTheNetwork<BKVGGain> ("BKVGGain", { { "G0", bkGain (0) }, { "G0.5", bkGain (0.5f) }, { "G1", bkGain (1) } });
}
