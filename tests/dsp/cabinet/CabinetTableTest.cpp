// The synthesized cabinet table: its size and layout constraints (peak window, levels of the two
// families, a response to the last sample), its physics (a decaying tail, both families the same
// cabinet at two rates, guitar-speaker band limits) and the property the cabinet relies on when it
// interpolates: neighbouring positions mix without comb notches.
#include "CabinetTable.h"
#include "PowerSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace table = sarvane::cabinettable;
using sarvane::testing::bandLevelsDb;
using sarvane::testing::bandPower;
using sarvane::testing::powerSpectrum;

constexpr int fftLength = 16384;

struct Group
{
    int cabinet, mic, angle, family;
    std::string name() const { return "cabinet " + std::to_string (cabinet) + " mic " + std::to_string (mic) + " angle " + std::to_string (angle) + " family " + std::to_string (family); }
};

std::vector<Group> allGroups()
{
    std::vector<Group> groups;
    for (int cabinet = 1; cabinet <= 5; ++cabinet)
        for (int family = 0; family <= 1; ++family)
            for (int mic = 1; mic <= 4; ++mic)
                for (int angle = 1; angle <= 2; ++angle)
                    groups.push_back ({ cabinet, mic, angle, family });
    return groups;
}

std::span<const double> at (const Group& g, int row, int column) { return table::response (table::responseIndex (g.cabinet, g.mic, g.angle, g.family, row, column)); }

int peakIndex (std::span<const double> x)
{
    return static_cast<int> (std::max_element (x.begin(), x.end(), [] (double a, double b)
                                               { return std::abs (a) < std::abs (b); }) -
                             x.begin());
}

double energy (std::span<const double> x, int from, int count)
{
    double e = 0.0;
    for (int n = from; n < from + count; ++n)
        e += x[static_cast<std::size_t> (n)] * x[static_cast<std::size_t> (n)];
    return e;
}

TEST (CabinetTable, HoldsFourHundredEightyResponsesOf8192Doubles)
{
    EXPECT_EQ (table::storedBytes(), 31457280u);
    EXPECT_EQ (table::samples().size(), 480u * 8192u);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (table::samples().data()) % alignof (double), 0u);
}

TEST (CabinetTable, LayoutGroupsRunMic3Mic2Mic1Mic4StraightThenAngledPerFamilyAndCabinet)
{
    EXPECT_EQ (table::responseIndex (1, 3, 1, 0, 0, 0), 0);
    EXPECT_EQ (table::responseIndex (1, 1, 1, 0, 0, 0), 24);
    EXPECT_EQ (table::responseIndex (1, 3, 1, 1, 0, 0), 48);
    EXPECT_EQ (table::responseIndex (5, 4, 2, 1, 0, 0), 474);
    EXPECT_EQ (table::responseIndex (5, 4, 2, 1, 1, 2), 479);
}

/** Every response: main peak in samples 28 … 43; 96 kHz peaks at −1 dB exactly, 88.2 kHz peaks in
    0.873 … 0.903; a response down to the last sample that has decayed by then (the last 512
    samples at least 18 dB below samples 2048 … 2559). */
TEST (CabinetTable, EveryResponseMeetsThePeakLevelAndLengthConstraints)
{
    for (const auto& g : allGroups())
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
            {
                SCOPED_TRACE (g.name() + " row " + std::to_string (row) + " column " + std::to_string (column));
                const auto x = at (g, row, column);
                const int p = peakIndex (x);
                EXPECT_GE (p, 28);
                EXPECT_LE (p, 43);
                const double peak = std::abs (x[static_cast<std::size_t> (p)]);
                if (g.family == 1)
                    EXPECT_NEAR (peak, 0.8912509, 1e-12);
                else
                {
                    EXPECT_GE (peak, 0.873);
                    EXPECT_LE (peak, 0.903);
                }
                EXPECT_NE (x.back(), 0.0);
                EXPECT_LT (10.0 * std::log10 (energy (x, 8192 - 512, 512) / energy (x, 2048, 512)), -18.0);
            }
}

/** The two families are one physical system sampled at 88.2 and 96 kHz: in third-octave bands
    from 100 Hz to 15 kHz their magnitudes agree after the constant 20·log10(88200/96000) dB that
    the equal peak scaling leaves. The responses are zero-padded to 65536 points so that even the
    lowest band holds enough bins on both grids. */
TEST (CabinetTable, BothFamiliesDescribeTheSameCabinetInHertz)
{
    const double offsetDb = 20.0 * std::log10 (88200.0 / 96000.0);
    double worst = 0.0;
    for (const auto& g : allGroups())
    {
        if (g.family == 1)
            continue;
        const Group twin{ g.cabinet, g.mic, g.angle, 1 };
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
            {
                constexpr int fine = 65536;
                const auto a = bandLevelsDb (powerSpectrum (at (g, row, column), fine), 88200.0 / fine, 100.0, 15000.0, 3);
                const auto b = bandLevelsDb (powerSpectrum (at (twin, row, column), fine), 96000.0 / fine, 100.0, 15000.0, 3);
                for (std::size_t i = 0; i < a.size(); ++i)
                    worst = std::max (worst, std::abs (a[i] - b[i] - offsetDb));
            }
    }
    EXPECT_LT (worst, 0.3) << "largest third-octave difference in dB";
}

/** Guitar speakers: the cone rolls off above about 5 kHz, so 10 … 16 kHz lies far below 1 … 4 kHz,
    and a sealed or open box falls below its bass resonance, so 30 … 50 Hz lies below 100 … 400 Hz
    (by less close up, where the microphone's proximity rise lifts the lowest octaves). */
TEST (CabinetTable, EveryResponseIsBandLimitedLikeAGuitarSpeaker)
{
    double leastTreble = 1e9, leastBass = 1e9;
    for (const auto& g : allGroups())
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const auto p = powerSpectrum (at (g, row, column), fftLength);
                const double binHz = sarvane::cabinettable::familyRateHz[g.family] / fftLength;
                const double mid = bandPower (p, binHz, 1000.0, 4000.0);
                leastTreble = std::min (leastTreble, 10.0 * std::log10 (mid / bandPower (p, binHz, 10000.0, 16000.0)));
                leastBass = std::min (leastBass, 10.0 * std::log10 (bandPower (p, binHz, 100.0, 400.0) / bandPower (p, binHz, 30.0, 50.0)));
            }
    EXPECT_GT (leastTreble, 15.0) << "smallest drop from 1-4 kHz to 10-16 kHz, dB";
    EXPECT_GT (leastBass, 3.0) << "smallest drop from 100-400 Hz to 30-50 Hz, dB";
}

/** The cabinet interpolates linearly between neighbouring positions. Aligned neighbours mix
    without deep cancellations: in sixth-octave bands from 100 Hz to 5 kHz, |½(H1 + H2)|² stays
    within 4 dB of (½(|H1| + |H2|))². Misaligned ones (a fraction of a millisecond apart)
    would notch by 10 dB and more. */
TEST (CabinetTable, NeighbouringPositionsInterpolateWithoutCombNotches)
{
    double worstColumns = 0.0, worstRows = 0.0;
    const auto check = [] (std::span<const double> x1, std::span<const double> x2, double rate, double& worst)
    {
        std::vector<double> mix (x1.size());
        for (std::size_t n = 0; n < mix.size(); ++n)
            mix[n] = 0.5 * (x1[n] + x2[n]);
        const double binHz = rate / fftLength;
        const auto p1 = powerSpectrum (x1, fftLength), p2 = powerSpectrum (x2, fftLength), pm = powerSpectrum (mix, fftLength);
        std::vector<double> reference (p1.size());
        for (std::size_t k = 0; k < p1.size(); ++k)
            reference[k] = 0.25 * (std::sqrt (p1[k]) + std::sqrt (p2[k])) * (std::sqrt (p1[k]) + std::sqrt (p2[k]));
        const auto mixed = bandLevelsDb (pm, binHz, 100.0, 5000.0, 6), expected = bandLevelsDb (reference, binHz, 100.0, 5000.0, 6);
        for (std::size_t i = 0; i < mixed.size(); ++i)
            worst = std::min (worst, mixed[i] - expected[i]);
    };
    for (const auto& g : allGroups())
    {
        const double rate = table::familyRateHz[g.family];
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                check (at (g, row, column), at (g, row, column + 1), rate, worstColumns);
        for (int column = 0; column < 3; ++column)
            check (at (g, 0, column), at (g, 1, column), rate, worstRows);
    }
    EXPECT_GT (worstColumns, -4.0) << "deepest sixth-octave loss of a column midpoint, dB";
    EXPECT_GT (worstRows, -4.0) << "deepest sixth-octave loss of a row midpoint, dB";
}

} // namespace
