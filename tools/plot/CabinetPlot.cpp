// Draws magnitude responses of the built-in cabinet's stored responses (96 kHz family) into one
// PNG, for a person to look at: sarvane_plot_cabinet [output.png] (default cabinet_responses.png).
// Curves are smoothed to twelfth-octave bands; the tests check the table's constraints
// (CabinetTableTest.cpp).
#include "CabinetTable.h"
#include "PngPlot.h"
#include "PowerSpectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace sarvane;
using namespace sarvane::plot;

namespace
{
// Curve colours in panel order; index i % 6 repeats them from a seventh curve onward.
const Rgb colours[] = { { 30, 80, 220 }, { 20, 150, 60 }, { 210, 40, 40 }, { 230, 140, 0 }, { 140, 50, 180 }, { 90, 90, 90 } };

// Arguments for cabinettable::responseIndex in its order, plus the legend text; the 1 passed
// between angle and row is the same for every curve.
struct Position
{
    int cabinet, mic, angle, row, column;
    std::string label;
};

ResponsePanel panel (const std::string& title, const std::vector<Position>& positions)
{
    // At 96 kHz this length puts bins 96000 / 65536 Hz apart, about 1.46 Hz.
    constexpr int fftLength = 65536;
    constexpr double fromHz = 20.0, toHz = 20000.0;
    constexpr int bandsPerOctave = 12;
    // The vertical range is -45 to 5 dB. After the shift below, bands more than 45 dB under the
    // loudest are clamped to the panel's bottom edge.
    ResponsePanel p{ title, -45, 5, {} };
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const auto& s = positions[i];
        const auto power = testing::powerSpectrum (cabinettable::response (cabinettable::responseIndex (s.cabinet, s.mic, s.angle, 1, s.row, s.column)), fftLength);
        const auto levels = testing::bandLevelsDb (power, 96000.0 / fftLength, fromHz, toHz, bandsPerOctave);
        ResponsePanel::Curve curve{ {}, levels, colours[i % 6], s.label };
        for (std::size_t k = 0; k < levels.size(); ++k)
            curve.hz.push_back (fromHz * std::pow (2.0, static_cast<double> (k) / bandsPerOctave));
        p.curves.push_back (curve);
    }
    // 0 dB is the loudest band of the panel.
    double top = -1e9;
    for (const auto& c : p.curves)
        for (double db : c.db)
            top = std::max (top, db);
    // Every curve in the panel shifts by the same amount, so their relative levels stay
    // comparable.
    for (auto& c : p.curves)
        for (double& db : c.db)
            db -= top;
    return p;
}
} // namespace

int main (int argc, char** argv)
{
    const std::string path = argc > 1 ? argv[1] : "cabinet_responses.png";
    std::vector<ResponsePanel> panels;
    panels.push_back (panel ("CABINETS, MIC 1 NEAR CAP", { { 1, 1, 1, 0, 0, "2X12 CLOSED" }, { 2, 1, 1, 0, 0, "1X12 OPEN" }, { 3, 1, 1, 0, 0, "1X10 OPEN" }, { 4, 1, 1, 0, 0, "1X10 CLOSED" }, { 5, 1, 1, 0, 0, "1X8 OPEN" } }));
    panels.push_back (panel ("MICS, 2X12 NEAR CAP", { { 1, 1, 1, 0, 0, "DYNAMIC 57" }, { 1, 2, 1, 0, 0, "DYNAMIC 441" }, { 1, 3, 1, 0, 0, "CONDENSER" }, { 1, 4, 1, 0, 0, "RIBBON" } }));
    panels.push_back (panel ("POSITIONS, 2X12 MIC 1", { { 1, 1, 1, 0, 0, "NEAR CAP" }, { 1, 1, 1, 0, 1, "NEAR HALF" }, { 1, 1, 1, 0, 2, "NEAR EDGE" }, { 1, 1, 1, 1, 0, "FAR CAP" }, { 1, 1, 1, 1, 2, "FAR EDGE" } }));
    panels.push_back (panel ("ANGLE, 1X12 OPEN NEAR CAP", { { 2, 1, 1, 0, 0, "MIC 1 STRAIGHT" }, { 2, 1, 2, 0, 0, "MIC 1 ANGLED" }, { 2, 3, 1, 0, 0, "MIC 3 STRAIGHT" }, { 2, 3, 2, 0, 0, "MIC 3 ANGLED" } }));
    panels.push_back (panel ("POSITIONS, 1X10 OPEN MIC 4", { { 3, 4, 1, 0, 0, "NEAR CAP" }, { 3, 4, 1, 0, 2, "NEAR EDGE" }, { 3, 4, 1, 1, 0, "FAR CAP" }, { 3, 4, 1, 1, 2, "FAR EDGE" } }));
    panels.push_back (panel ("FAR CAP, MIC 2", { { 1, 2, 1, 1, 0, "2X12 CLOSED" }, { 2, 2, 1, 1, 0, "1X12 OPEN" }, { 4, 2, 1, 1, 0, "1X10 CLOSED" }, { 5, 2, 1, 1, 0, "1X8 OPEN" } }));
    // Three columns put the six panels in two rows.
    if (!plotResponses (path, panels, 3, "LEVEL IN DB (LOUDEST BAND OF EACH PANEL 0) AGAINST FREQUENCY IN HZ, 96 KHZ RESPONSES, TWELFTH-OCTAVE BANDS"))
    {
        std::fprintf (stderr, "could not write %s\n", path.c_str());
        // Exit code 1 when the PNG could not be written.
        return 1;
    }
    std::printf ("%s\n", path.c_str());
    return 0;
}
