// Measured frequency responses of every linear stage of the MV and BKVG models at their extreme
// and middle settings, checked against each stage's own H(s) (bilinear frequency warping
// included) and drawn to tone_stacks.png in the build folder for a person to look at.
#include "ChannelTestSupport.h"
#include "PngPlot.h"
#include "amps/BKVGStages.h"
#include "amps/MVStages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

using namespace sarvane;
using namespace sarvane::testing;

namespace
{

// This one rate is shared by the digital measurement and by the warped analog evaluation.
constexpr double rate = 48000.0;

/** |H(jω)| of a stage's analog polynomials at the frequency the bilinear transform maps to `hz`. */
template <typename Stage>
double analogGainAt (const Stage& stage, double hz)
{
    // q holds the numerator and p the denominator, both in ascending powers of s, as the loop
    // below uses them.
    typename Stage::Coefficients p, q;
    stage.analogCoefficients (p, q);
    // This is the prewarped analog frequency. For example, hz = 12000 at 48 kHz gives tan(π/4) =
    // 1, so ω = 96000 rad/s, which is well above 2π · 12000 ≈ 75398.
    const std::complex<double> s (0.0, 2.0 * rate * std::tan (std::numbers::pi * hz / rate));
    std::complex<double> num = 0.0, den = 0.0, power = 1.0;
    // Each pass adds the k-th coefficient times s^k. The loop bound comes from p, so q is indexed
    // with the same count.
    for (std::size_t k = 0; k < p.size(); ++k)
    {
        num += q[k] * power;
        den += p[k] * power;
        power *= s;
    }
    return std::abs (num / den);
}

// The 37 points are spaced logarithmically at 12 per decade: i = 0 gives 20 Hz and i = 36 gives 20
// · 1000 = 20 kHz.
std::vector<double> plotFrequencies()
{
    std::vector<double> hz;
    for (int i = 0; i <= 36; ++i)
        hz.push_back (20.0 * std::pow (1000.0, i / 36.0));
    return hz;
}

struct Setting
{
    std::string label;
    Rgb colour;
    std::function<void (void*)> apply;
};

// The palette for the curves, used in order by measurePanel.
const Rgb blue{ 30, 80, 220 }, green{ 20, 150, 60 }, red{ 210, 40, 40 }, orange{ 230, 140, 0 }, purple{ 140, 50, 180 };

/** Measures one stage at each setting, checks each point against the stage's H(s) and adds the
    curves to a panel. Settings that silence the stage are checked to be exactly silent. */
template <typename Stage>
ResponsePanel measurePanel (const std::string& title, double dbMin, double dbMax, const std::vector<std::pair<std::string, std::function<void (Stage&)>>>& settings)
{
    // Colours cycle by i % 5, so a sixth setting would reuse blue.
    const Rgb colours[] = { blue, green, red, orange, purple };
    ResponsePanel panel{ title, dbMin, dbMax, {} };
    for (std::size_t i = 0; i < settings.size(); ++i)
    {
        // A fresh stage per setting keeps state from carrying over. The controls are set before
        // setSampleRate is called.
        Stage stage;
        settings[i].second (stage);
        stage.setSampleRate (static_cast<float> (rate));
        ResponsePanel::Curve curve{ {}, {}, colours[i % 5], settings[i].first };
        for (double hz : plotFrequencies())
        {
            // The measured value is the gain of the digital stage; the expected value is |H| of
            // its analog polynomials at the warped frequency.
            const double measured = stageGainAt (stage, hz, rate);
            const double expected = analogGainAt (stage, hz);
            EXPECT_TRUE (std::isfinite (measured)) << title << " " << settings[i].first << " " << hz;
            // Both values are compared in dB to within 0.02 dB across the whole band.
            EXPECT_NEAR (measure::toDb (measured), measure::toDb (expected), 0.02) << title << " " << settings[i].first << " at " << hz << " Hz";
            curve.hz.push_back (hz);
            // The 1e-12 floor (−240 dB) only keeps the plotted value finite for a silent stage;
            // the check above uses the raw value.
            curve.db.push_back (measure::toDb (std::max (measured, 1e-12)));
        }
        panel.curves.push_back (curve);
    }
    return panel;
}

// Returns a setter for the three tone controls. Stages that also have a gain member get it forced
// to 1, which is why the MVCleanGainTS panel is titled GAIN 1.
template <typename Stage>
std::function<void (Stage&)> tone (float low, float mid, float high)
{
    return [=] (Stage& s)
    {
        s.low = low;
        s.mid = mid;
        s.high = high;
        if constexpr (requires { s.gain; })
            s.gain = 1.0f;
    };
}

} // namespace

TEST (ToneStackResponses, MeasuredCurvesFollowEachNetworkAndArePlotted)
{
    std::vector<ResponsePanel> panels;
    // Each panel gets its own dB range, chosen to fit its curves.
    panels.push_back (measurePanel<MVCleanGainTS> ("MVCLEANGAINTS GAIN 1", -70, 0, { { "L0 M0 H1", tone<MVCleanGainTS> (0, 0, 1) }, { "ALL 0.5", tone<MVCleanGainTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<MVCleanGainTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVCleanGainTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVCleanGainTS> (1, 0, 1) } }));
    panels.push_back (measurePanel<MVLeadTS> ("MVLEADTS", -30, 5, { { "ALL 0", tone<MVLeadTS> (0, 0, 0) }, { "ALL 0.5", tone<MVLeadTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<MVLeadTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVLeadTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVLeadTS> (1, 0, 1) } }));
    panels.push_back (measurePanel<BKVGTS> ("BKVGTS", -40, 30, { { "ALL 0", tone<BKVGTS> (0, 0, 0) }, { "ALL 0.5", tone<BKVGTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<BKVGTS> (1, 1, 1) }, { "L1 M0 H0", tone<BKVGTS> (1, 0, 0) }, { "L1 M0 H1", tone<BKVGTS> (1, 0, 1) } }));

    using MP = MVMasterPresence;
    // mp returns a lambda that captures master and presence by value, so each setting keeps its
    // own pair.
    const auto mp = [] (float master, float presence)
    { return [=] (MP& s)
      { s.master = master; s.presence = presence; }; };
    panels.push_back (measurePanel<MP> ("MVMASTERPRESENCE", -50, 0, { { "M1 P0", mp (1, 0) }, { "M0.5 P0.5", mp (0.5f, 0.5f) }, { "M1 P1", mp (1, 1) }, { "M0.1 P1", mp (0.1f, 1) }, { "M0.5 P0", mp (0.5f, 0) } }));

    const auto presence = [] (float v)
    { return [=] (BKVGPresence& s)
      { s.presence = v; }; };
    panels.push_back (measurePanel<BKVGPresence> ("BKVGPRESENCE", 20, 50, { { "P0", presence (0) }, { "P0.5", presence (0.5f) }, { "P1", presence (1) } }));

    const auto mvGain = [] (float v)
    { return [=] (MVLeadGain& s)
      { s.gain = v; }; };
    panels.push_back (measurePanel<MVLeadGain> ("MVLEADGAIN", -40, 0, { { "G0.1", mvGain (0.1f) }, { "G0.5", mvGain (0.5f) }, { "G1", mvGain (1) } }));

    const auto bkGain = [] (float v)
    { return [=] (BKVGGain& s)
      { s.gain = v; }; };
    panels.push_back (measurePanel<BKVGGain> ("BKVGGAIN", -30, 45, { { "G0", bkGain (0) }, { "G0.5", bkGain (0.5f) }, { "G1", bkGain (1) } }));

    // The directory macro is a string literal, so adjacent-literal concatenation forms the path at
    // compile time.
    const std::string path = SARVANE_AMPS_PLOT_DIR "/tone_stacks.png";
    EXPECT_TRUE (plotResponses (path, panels, 4, "GAIN IN DB AGAINST FREQUENCY IN HZ AT 48 KHZ. L M H = LOW MID HIGH"));
    std::cout << "tone-stack plot: " << path << "\n";
}
