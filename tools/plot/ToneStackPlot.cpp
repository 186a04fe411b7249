// Draws the measured frequency responses of the amplifier models' linear stages (tone stacks,
// gain, presence and master networks) at their extreme and middle settings into one PNG, for a
// person to look at: sarvane_plot_tone_stacks [output.png] (default tone_stacks.png).
// The tests check the same curves against each stage's H(s) (ToneStackResponseTest.cpp).
#include "MeasureResponse.h"
#include "PngPlot.h"
#include "amps/BKVGStages.h"
#include "amps/JCStages.h"
#include "amps/MVStages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace sarvane;
using namespace sarvane::plot;
using sarvane::testing::tone;

namespace
{

// This rate is used both for the stages' sample rate and for every gain measurement.
constexpr double rate = 48000.0;

// There are five colours; curve i takes colours[i % 5], so a sixth setting would repeat the first
// colour.
const Rgb colours[] = { { 30, 80, 220 }, { 20, 150, 60 }, { 210, 40, 40 }, { 230, 140, 0 }, { 140, 50, 180 } };

/** One panel: the stage's running filter measured at each setting from 20 Hz to 20 kHz. */
template <typename Stage>
ResponsePanel measurePanel (const std::string& title, double dbMin, double dbMax, const std::vector<std::pair<std::string, std::function<void (Stage&)>>>& settings)
{
    // The panel starts with its title and dB range, and one curve is added per setting in the
    // order given.
    ResponsePanel panel{ title, dbMin, dbMax, {} };
    for (std::size_t i = 0; i < settings.size(); ++i)
    {
        // Each setting gets a newly constructed stage, so nothing carries over from the previous
        // setting's measurements.
        Stage stage;
        // The setting is applied to the fresh stage before the sample rate is set and before
        // update() is called for each frequency.
        settings[i].second (stage);
        stage.setSampleRate (static_cast<float> (rate));
        // Each curve is labelled with the setting's name and takes its colour by the setting's
        // position.
        ResponsePanel::Curve curve{ {}, {}, colours[i % 5], settings[i].first };
        // The curve has 37 log-spaced points, hz = 20 × 1000^(k/36), with 12 points per decade.
        // For example, k = 0 is 20 Hz, k = 18 is about 632 Hz and k = 36 is 20 kHz.
        for (int k = 0; k <= 36; ++k)
        {
            const double hz = 20.0 * std::pow (1000.0, k / 36.0);
            // Reset and update run again at every frequency, so each measurement starts from a
            // cleared filter with coefficients from the current settings.
            stage.reset();
            stage.update();
            // The lambda hands back x after stage.process(x), so the measured output is whatever
            // process leaves in x.
            const double gain = testing::measureGain ([&] (double x)
                                                      { stage.process (x); return x; },
                                                      hz, rate, 40000, 48000);
            curve.hz.push_back (hz);
            // The floor keeps a zero gain away from toDb's logarithm, so the curve stays finite.
            curve.db.push_back (testing::toDb (std::max (gain, 1e-12)));
        }
        panel.curves.push_back (curve);
    }
    return panel;
}

} // namespace

int main (int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "tone_stacks.png";

    std::vector<ResponsePanel> panels;
    // Each tone stack is measured at five settings of its three controls; a label such as L1 M0 H1
    // means low 1, mid 0 and high 1.
    panels.push_back (measurePanel<MVCleanGainTS> ("MVCLEANGAINTS GAIN 1", -70, 0, { { "L0 M0 H1", tone<MVCleanGainTS> (0, 0, 1) }, { "ALL 0.5", tone<MVCleanGainTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<MVCleanGainTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVCleanGainTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVCleanGainTS> (1, 0, 1) } }));
    panels.push_back (measurePanel<MVLeadTS> ("MVLEADTS", -30, 5, { { "ALL 0", tone<MVLeadTS> (0, 0, 0) }, { "ALL 0.5", tone<MVLeadTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<MVLeadTS> (1, 1, 1) }, { "L1 M0 H0", tone<MVLeadTS> (1, 0, 0) }, { "L1 M0 H1", tone<MVLeadTS> (1, 0, 1) } }));
    panels.push_back (measurePanel<BKVGTS> ("BKVGTS", -40, 30, { { "ALL 0", tone<BKVGTS> (0, 0, 0) }, { "ALL 0.5", tone<BKVGTS> (0.5f, 0.5f, 0.5f) }, { "ALL 1", tone<BKVGTS> (1, 1, 1) }, { "L1 M0 H0", tone<BKVGTS> (1, 0, 0) }, { "L1 M0 H1", tone<BKVGTS> (1, 0, 1) } }));
    // This stage's settings are written straight into its fields. The "ALL 0.5" lambda changes
    // nothing, so that curve shows the stage as constructed.
    panels.push_back (measurePanel<JCTSPresenceMaster> ("JCTSPRESENCEMASTER", -60, 10, { { "ALL 0 M1", [] (JCTSPresenceMaster& s)
                                                                                           { s.low = s.mid = s.high = s.presence = 0.0f; s.master = 1.0f; } },
                                                                                         { "ALL 0.5", [] (JCTSPresenceMaster&) {} },
                                                                                         { "ALL 1", [] (JCTSPresenceMaster& s)
                                                                                           { s.low = s.mid = s.high = s.presence = s.master = 1.0f; } },
                                                                                         { "L1 M0 H0 M1", [] (JCTSPresenceMaster& s)
                                                                                           { s.low = 1.0f; s.mid = s.high = s.presence = 0.0f; s.master = 1.0f; } },
                                                                                         { "L1 M0 H1 M1", [] (JCTSPresenceMaster& s)
                                                                                           { s.low = s.high = s.master = 1.0f; s.mid = s.presence = 0.0f; } } }));

    // mp builds a setter that captures its two values by copy, so each returned function sets its
    // own master and presence pair.
    const auto mp = [] (float master, float presence)
    { return [=] (MVMasterPresence& s)
      { s.master = master; s.presence = presence; }; };
    panels.push_back (measurePanel<MVMasterPresence> ("MVMASTERPRESENCE", -50, 0, { { "M1 P0", mp (1, 0) }, { "M0.5 P0.5", mp (0.5f, 0.5f) }, { "M1 P1", mp (1, 1) }, { "M0.1 P1", mp (0.1f, 1) }, { "M0.5 P0", mp (0.5f, 0) } }));

    const auto presence = [] (float v)
    { return [=] (BKVGPresence& s)
      { s.presence = v; }; };
    // The presence stage is drawn from 20 to 50 dB, unlike the other panels, which are all drawn
    // from ranges at or below 0 dB at their low end.
    panels.push_back (measurePanel<BKVGPresence> ("BKVGPRESENCE", 20, 50, { { "P0", presence (0) }, { "P0.5", presence (0.5f) }, { "P1", presence (1) } }));

    const auto mvGain = [] (float v)
    { return [=] (MVLeadGain& s)
      { s.gain = v; }; };
    panels.push_back (measurePanel<MVLeadGain> ("MVLEADGAIN", -40, 0, { { "G0.1", mvGain (0.1f) }, { "G0.5", mvGain (0.5f) }, { "G1", mvGain (1) } }));

    const auto bkGain = [] (float v)
    { return [=] (BKVGGain& s)
      { s.gain = v; }; };
    panels.push_back (measurePanel<BKVGGain> ("BKVGGAIN", -30, 45, { { "G0", bkGain (0) }, { "G0.5", bkGain (0.5f) }, { "G1", bkGain (1) } }));

    const auto jcGain = [] (float v)
    { return [=] (JCGain& s)
      { s.gain = v; }; };
    panels.push_back (measurePanel<JCGain> ("JCGAIN", -5, 40, { { "G0", jcGain (0) }, { "G0.5", jcGain (0.5f) }, { "G1", jcGain (1) } }));

    // If the image cannot be written, the program reports it on stderr and exits with status 1; on
    // success it prints the path.
    if (!plotResponses (path, panels, 4, "GAIN IN DB AGAINST FREQUENCY IN HZ AT 48 KHZ. L M H = LOW MID HIGH"))
    {
        std::fprintf (stderr, "could not write %s\n", path.c_str());
        return 1;
    }
    std::printf ("%s\n", path.c_str());
    return 0;
}
