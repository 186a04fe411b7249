/*
 * Checks the parameter table that hosts and the editor depend on: its fixed indices and
 * identifiers, defaults pinned to exact floats, and how a normalised value decodes to a choice
 * item or a switch state. It also checks step counts, units and the text each value shows. The
 * central check feeds every parameter's display text back through valueFromText and requires the
 * value read to show the same text again, over a dense grid of values with tremolo sync both off
 * and on. The last test repeats display and reading under a German locale and demands identical
 * results, so formatting and parsing must not follow the process locale.
 */
#include <plugin/NumberText.h>
#include <plugin/ParameterTable.h>
#include <plugin/ParameterText.h>
#include <tests/support/ScopedGermanLocale.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace sarvane;

namespace
{
// Comparing bit patterns pins a default to one exact float; a decimal literal could round to a
// neighbouring float and hide a changed default.
std::uint32_t bitsOf (float f) { return std::bit_cast<std::uint32_t> (f); }
} // namespace

// indexOf answers -1 for an unknown name. The final loop needs indexOf(identifier of i) to be i
// for every i, which cannot hold if two entries share an identifier, because indexOf returns only
// one index for it.
TEST (ParameterTable, IdentifiersAndDefaultsToTheBit)
{
    // Hosts keep automation under the indices: the 45 stay where they are, new ones come after.
    ASSERT_GE (param::table.size(), 45u);
    EXPECT_EQ (param::table[7].identifier, "hiq");
    EXPECT_EQ (param::table[0].identifier, "bypass");
    EXPECT_EQ (param::table[44].identifier, "autoResample");
    EXPECT_EQ (param::indexOf ("micDistance1"), 28);
    EXPECT_EQ (param::indexOf ("nope"), -1);

    // Defaults that are not short decimals, by bit pattern.
    const std::pair<int, std::uint32_t> patterns[] = { { param::ampGain, 0x3E3D70A4 }, { param::ampLow, 0x3F2CCCCD }, { param::ampMid, 0x3ECF5C29 }, { param::ampHigh, 0x3EB33333 }, { param::ampPresence, 0x3E3D70A4 }, { param::ampMaster, 0x3EFD70A4 }, { param::fxReverb, 0x3EB5C28F }, { param::mixAxis2, 0x3F4AAAE3 } };
    for (const auto& [index, pattern] : patterns)
        EXPECT_EQ (bitsOf (param::table[static_cast<size_t> (index)].defaultValue), pattern) << index;

    // These defaults are exact binary fractions (0.21875 is 7/32), so comparing with the literal
    // is exact without bit patterns.
    EXPECT_EQ (param::table[param::mixAxis1].defaultValue, 0.21875f);
    EXPECT_EQ (param::table[param::ampType].defaultValue, 1.0f);
    EXPECT_EQ (param::table[param::cabType1].defaultValue, 0.25f);
    EXPECT_EQ (param::table[param::micPan2].defaultValue, 1.0f);
    EXPECT_EQ (param::table[param::limiterOn].defaultValue, 0.0f);

    // Every identifier is unique and maps back to its index.
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (param::indexOf (param::table[static_cast<size_t> (i)].identifier), i);
}

// The cases are consistent with ceil(v·n). 1/3·3 rounds to exactly 1.0f and stays item 1, 0.34·3 =
// 1.02 goes up to 2, and a value as small as 1e-7 already selects item 1 of 4. So item k covers
// the values just above (k−1)/n up to k/n.
TEST (ParameterTable, ChoiceAndSwitchDecoding)
{
    EXPECT_EQ (param::decodeChoice (0.0f, 3), 0);
    EXPECT_EQ (param::decodeChoice (1.0f / 3.0f, 3), 1);
    EXPECT_EQ (param::decodeChoice (0.34f, 3), 2);
    EXPECT_EQ (param::decodeChoice (1.0f, 3), 3);
    EXPECT_EQ (param::decodeChoice (1e-7f, 4), 1);
    EXPECT_EQ (param::decodeChoice (0.5f, 2), 1);
    for (int k = 1; k <= 4; ++k)
        for (int i = 0; i <= k; ++i)
            EXPECT_EQ (param::decodeChoice (static_cast<float> (i) / static_cast<float> (k), k), i) << i << "/" << k;

    // Hostile values never overflow the 16-bit index.
    EXPECT_EQ (param::decodeChoice (1e30f, 4), 32767);
    // Results are clamped to the 16-bit range, so -1e30 gives -32768, and a NaN decodes to item 0.
    EXPECT_EQ (param::decodeChoice (-1e30f, 4), -32768);
    EXPECT_EQ (param::decodeChoice (std::numeric_limits<float>::quiet_NaN(), 4), 0);

    using K = param::Kind;
    struct Case
    {
        K kind;
        float v;
        bool on;
    };
    // These are four rules for when a switch counts as on. Non-zero accepts either sign, so -0.5
    // is on. Positive and ceil turn on at 1e-9 but stay off at -0.5, ceil(-0.5) being -0.
    // Exact-one rejects 0.99999994, the largest float below 1.
    const Case cases[] = { { K::switchNonZero, -0.5f, true }, { K::switchNonZero, 0.0f, false }, { K::switchPositive, -0.5f, false }, { K::switchPositive, 1e-9f, true }, { K::switchCeil, 1e-9f, true }, { K::switchCeil, -0.5f, false }, { K::switchExactOne, 0.99999994f, false }, { K::switchExactOne, 1.0f, true } };
    for (const auto& c : cases)
        EXPECT_EQ (param::decodeSwitch (c.kind, c.v), c.on) << static_cast<int> (c.kind) << " " << c.v;
}

// stepCount is 0 for continuous parameters and for indices outside 0 … count−1. It is at least 2
// for switches and choices, whose evenly spaced host positions must each decode to their own item.
TEST (ParameterTable, SwitchesAndChoicesHaveStepsThatDecodeToEachPosition)
{
    int switches = 0, choices = 0;
    for (int i = 0; i < param::count; ++i)
    {
        const auto& info = param::table[static_cast<size_t> (i)];
        const int steps = param::stepCount (i);
        if (info.kind == param::Kind::continuous)
        {
            EXPECT_EQ (steps, 0) << info.identifier;
            continue;
        }
        ASSERT_GE (steps, 2) << info.identifier;
        (param::isSwitch (info.kind) ? switches : choices) += 1;
        // Position k of n is k / (n − 1): a choice's item k, a switch's off and on.
        for (int k = 0; k < steps; ++k)
        {
            // For ampType's 3 steps the positions are 0, 0.5 and 1, which decode to items 0, 1 and
            // 2. A switch's 2 steps are 0 (off) and 1 (on).
            const float v = static_cast<float> (k) / static_cast<float> (steps - 1);
            if (info.kind == param::Kind::choice)
                EXPECT_EQ (param::decodeChoice (v, info.scale), k) << info.identifier;
            else
                EXPECT_EQ (param::decodeSwitch (info.kind, v), k == 1) << info.identifier;
        }
    }
    // The table has 15 switches and 7 choices, so adding a stepped parameter changes these counts.
    EXPECT_EQ (switches, 15);
    EXPECT_EQ (choices, 7);
    EXPECT_EQ (param::stepCount (param::ampType), 3);
    EXPECT_EQ (param::stepCount (param::cabType1), 5);
    EXPECT_EQ (param::stepCount (param::inChannel), 4);
    EXPECT_EQ (param::stepCount (param::ampChannel), 2);
    EXPECT_EQ (param::stepCount (param::gateOn), 2);
    EXPECT_EQ (param::stepCount (param::ampGain), 0);
    EXPECT_EQ (param::stepCount (param::count), 0);
    EXPECT_EQ (param::stepCount (-1), 0);
}

// Only the gate shows a unit: dB for the threshold and ms for attack and decay. Every other index,
// including count, has an empty label.
TEST (ParameterTable, UnitsOfTheNumbersShown)
{
    for (int i = 0; i < param::count; ++i)
    {
        const auto unit = param::unitLabel (i);
        const char* expected = i == param::gateThr ? "dB" : (i == param::gateAtt || i == param::gateDec ? "ms" : "");
        EXPECT_EQ (unit, expected) << param::table[static_cast<size_t> (i)].identifier;
    }
    EXPECT_EQ (param::unitLabel (param::count), "");
}

// Values are normalised 0 … 1, with sync 0. Tenths show 10·v to two places (0.185 → 1.85). The
// threshold shows -inf at 0 and 0 at 1. gateDec's 0.5 → 500.50 and 1 → 1000.00 fit 1 + 999·v.
// capEdge peaks at 0.5 with 100% cap, so 0.21875 is 0.4375 of the way and shows 44% cap, 56% edge.
// ampChannel is already "Drive" at 0.01.
TEST (ParameterTable, DisplayTexts)
{
    struct Case
    {
        int index;
        float v;
        const char* text;
    };
    const Case cases[] = {
        { param::bypass, 1.0f, "On" },
        { param::bypass, 0.0f, "Off" },
        { param::limiterOn, 0.3f, "On" },
        { param::inChannel, 0.0f, "Input L" },
        { param::inChannel, 1.0f / 3.0f, "Input R" },
        { param::inChannel, 0.34f, "Sum L + R" },
        { param::inChannel, 1.0f, "Stereo" },
        { param::inputVol, 0.5f, "5.00" },
        { param::ampGain, 0.185f, "1.85" },
        { param::ampMaster, 0.495f, "4.95" },
        { param::outputVol, 1.0f, "10.00" },
        { param::gateThr, 0.0f, "-inf" },
        { param::gateThr, 1.0f, "0" },
        { param::gateThr, 0.5f, "-18.0618" },
        { param::gateAtt, 0.0f, "1.00" },
        { param::gateAtt, 1.0f, "100.00" },
        { param::gateDec, 1.0f, "1000.00" },
        { param::gateDec, 0.5f, "500.50" },
        { param::ampType, 0.0f, "A" },
        { param::ampType, 0.5f, "B" },
        { param::ampType, 1.0f, "C" },
        { param::ampChannel, 0.0f, "Clean" },
        { param::ampChannel, 0.01f, "Drive" },
        { param::cabIrType, 0.0f, "Mono" },
        { param::cabIrType, 1.0f, "Stereo" },
        { param::cabType1, 0.0f, "Black Tolex (2 x 12)" },
        { param::cabType1, 0.25f, "Red Tolex(1 x 12)" },
        { param::cabType2, 0.5f, "Blonde Vintage (1 x 10)" },
        { param::cabType2, 0.75f, "Iron Grill (1 x 10)" },
        { param::cabType1, 1.0f, "Cloth Grill (1 x 8)" },
        { param::micType1, 0.0f, "Dynamic 57" },
        { param::micType2, 1.0f / 3.0f, "Dynamic 441" },
        { param::micType1, 2.0f / 3.0f, "Condenser 1" },
        { param::micType2, 1.0f, "Ribbon 1" },
        { param::micAngle1, 0.0f, "Straight" },
        { param::micAngle2, 1.0f, "Angled" },
        { param::mixAxis1, 0.5f, "Cap: 100%, Edge: 0%" },
        { param::mixAxis1, 0.0f, "Cap: 0%, Edge: 100%" },
        { param::mixAxis2, 1.0f, "Cap: 0%, Edge: 100%" },
        { param::mixAxis1, 0.21875f, "Cap: 44%, Edge: 56%" },
        { param::micPan1, 0.0f, "L: 100%, R: 0%" },
        { param::micPan2, 1.0f, "L: 0%, R: 100%" },
        { param::micRatio, 0.5f, "A: 50.00%, B: 50.00%" },
        { param::micRatio, 0.0f, "A: 100.00%, B: 0.00%" },
        { param::count, 0.5f, "" },
        { -1, 0.5f, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (param::displayText (c.index, c.v, 0.0f), c.text) << c.index << " at " << c.v;
}

// With any non-zero sync, fxSpeed shows one of 17 note names at index floor(17·v), limited to 16.
// For example, 0.5 gives 8.5, so index 8, "1/8D", and v = 1 gives the last name. With sync 0 it
// shows tenths instead.
TEST (ParameterTable, SyncedNoteValuesFollowSeventeenIntervals)
{
    EXPECT_EQ (param::displayText (param::fxSpeed, 0.5f, 1.0f), "1/8D");
    EXPECT_EQ (param::displayText (param::fxSpeed, 0.5f, 0.0f), "5.00");
    EXPECT_EQ (param::displayText (param::fxSpeed, 0.5f, 0.3f), "1/8D"); // any non-zero sync shows notes

    const char* names[] = { "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T", "1/8D",
                            "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    for (int n = 0; n < 17; ++n)
    {
        const float lower = static_cast<float> (n) / 17.0f;
        EXPECT_EQ (param::displayText (param::fxSpeed, lower, 1.0f), names[n]) << n;
        if (n > 0)
        {
            // Just below a threshold still belongs to the interval before.
            EXPECT_EQ (param::syncedNoteIndex (std::nextafter (lower, 0.0f)), n - 1) << n;
        }
    }
    EXPECT_EQ (param::displayText (param::fxSpeed, 1.0f, 1.0f), "1/32T");
}

// Ties are judged on the stored binary value. 0.015625, 0.125 and 2.5 are exact and go away from
// zero, while 1.005 and 9.995 are stored just below the tie and round down. 999.999 carries
// through every digit to 1000.00.
TEST (FormatFixed, RoundsHalfAwayFromZeroOnTheExactValue)
{
    struct Case
    {
        double x;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        { 0.015625, 5, "0.01563" }, // an exact tie goes away from zero
        { -0.015625, 5, "-0.01563" },
        { 0.125, 2, "0.13" },
        { 2.5, 0, "3" },
        { 1.005, 2, "1.00" }, // 1.005 is stored just below the tie
        { 9.995, 2, "9.99" },
        { 9.9951, 2, "10.00" },
        { 999.999, 2, "1000.00" },
        { 0.0, 2, "0.00" },
        { 5.0, 2, "5.00" },
        { 123456.0, 1, "123456.0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatFixed (c.x, c.decimals), c.text) << c.x;
}

// Each typed text is read with valueFromText and must display as `shows`. Spaces around the
// number, a trailing unit and any letter case are accepted, values past the range are clamped, and
// for the threshold "inf" reads as -inf. A share text may name one share only; the other is
// whatever the value read shows, so "L: 40%" shows R: 59%.
TEST (ParameterTable, TypedTextReadsBack)
{
    struct Case
    {
        int index;
        const char* typed;
        float sync;
        const char* shows;
    };
    const Case cases[] = {
        { param::ampGain, "7.5", 0.0f, "7.50" },
        { param::ampGain, " 3.25 ", 0.0f, "3.25" },
        { param::outputVol, "12", 0.0f, "10.00" }, // clamped to the range
        { param::gateThr, "-inf", 0.0f, "-inf" },
        { param::gateThr, "inf", 0.0f, "-inf" }, // as it was shown before
        { param::gateThr, "-INF dB", 0.0f, "-inf" },
        { param::gateThr, "-18.0618", 0.0f, "-18.0618" },
        { param::gateThr, "-18.0618 dB", 0.0f, "-18.0618" },
        { param::gateThr, "-0.939163", 0.0f, "-0.939163" }, // six digits finer than the float steps
        { param::gateThr, "0", 0.0f, "0" },
        { param::gateAtt, "100.00", 0.0f, "100.00" },
        { param::gateDec, "500.50", 0.0f, "500.50" },
        { param::gateDec, "250 ms", 0.0f, "250.00" },
        { param::fxSpeed, "1/8D", 1.0f, "1/8D" },
        { param::fxSpeed, "1/32t", 1.0f, "1/32T" },
        { param::fxSpeed, "5", 0.0f, "5.00" },
        { param::mixAxis1, "Cap: 44%, Edge: 56%", 0.0f, "Cap: 44%, Edge: 56%" },
        { param::mixAxis2, "0", 0.0f, "Cap: 100%, Edge: 0%" },
        { param::micPan1, "L: 70%, R: 30%", 0.0f, "L: 70%, R: 30%" },
        { param::micPan1, "L: 99%, R: 0%", 0.0f, "L: 99%, R: 0%" }, // both shares truncated
        { param::micPan1, "L: 40%", 0.0f, "L: 40%, R: 59%" },
        { param::mixAxis1, "Cap: 44%", 0.0f, "Cap: 44%, Edge: 56%" },
        { param::micRatio, "A: 99.99%, B: 0.02%", 0.0f, "A: 99.99%, B: 0.02%" }, // both shares rounded
        { param::micPan2, "100", 0.0f, "L: 0%, R: 100%" },
        { param::micRatio, "A: 25.00%, B: 75.00%", 0.0f, "A: 25.00%, B: 75.00%" },
        { param::ampType, "b", 0.0f, "B" },
        { param::cabType1, "Iron Grill (1 x 10)", 0.0f, "Iron Grill (1 x 10)" },
    };
    for (const auto& c : cases)
    {
        const auto back = param::valueFromText (c.index, c.typed, c.sync);
        ASSERT_TRUE (back.has_value()) << c.typed;
        EXPECT_EQ (param::displayText (c.index, *back, c.sync), c.shows) << c.typed;
    }

    // Text that is no number, no on/off word and no item name yields no value, and so does an
    // index outside the table.
    const std::pair<int, const char*> unreadable[] = { { param::ampGain, "loud" }, { param::bypass, "Maybe" }, { param::ampType, "D" }, { param::count, "1" } };
    for (const auto& [index, typed] : unreadable)
        EXPECT_FALSE (param::valueFromText (index, typed, 0.0f).has_value()) << typed;
}

// The rows list each parameter once, in index order, with its display kind and one sample text.
// The size assertion and the index check below fail if a parameter is added without a row.
TEST (ParameterTable, EveryParameterShowsItsDisplayAndEveryTextReadsBackToAValueThatShowsIt)
{
    // Each parameter's display and a text it shows; the rows cover every display.
    using D = param::Display;
    struct Row
    {
        int index;
        D display;
        float v;
        const char* text;
    };
    const Row rows[] = {
        { param::bypass, D::onOff, 1.0f, "On" },
        { param::inChannel, D::names, 1.0f / 3.0f, "Input R" },
        { param::inputVol, D::tenths, 0.5f, "5.00" },
        { param::gateOn, D::onOff, 0.0f, "Off" },
        { param::gateThr, D::decibels, 0.5f, "-18.0618" },
        { param::gateAtt, D::linear, 1.0f, "100.00" },
        { param::gateDec, D::linear, 0.5f, "500.50" },
        { param::hiq, D::onOff, 1.0f, "On" },
        { param::ampOn, D::onOff, 0.0f, "Off" },
        { param::ampType, D::names, 0.5f, "B" },
        { param::ampChannel, D::names, 1.0f, "Drive" },
        { param::ampGain, D::tenths, 0.185f, "1.85" },
        { param::ampLow, D::tenths, 0.675f, "6.75" },
        { param::ampMid, D::tenths, 0.405f, "4.05" },
        { param::ampHigh, D::tenths, 0.35f, "3.50" },
        { param::ampPresence, D::tenths, 0.185f, "1.85" },
        { param::ampMaster, D::tenths, 0.495f, "4.95" },
        { param::fxOn, D::onOff, 1.0f, "On" },
        { param::fxSync, D::onOff, 0.0f, "Off" },
        { param::fxSpeed, D::noteValue, 0.25f, "2.50" },
        { param::fxDepth, D::tenths, 1.0f, "10.00" },
        { param::fxReverb, D::tenths, 0.355f, "3.55" },
        { param::cabIrType, D::onOff, 1.0f, "Stereo" },
        { param::cabOn1, D::onOff, 1.0f, "On" },
        { param::cabType1, D::names, 0.25f, "Red Tolex(1 x 12)" },
        { param::micType1, D::names, 2.0f / 3.0f, "Condenser 1" },
        { param::micAngle1, D::names, 0.0f, "Straight" },
        { param::mixAxis1, D::capEdge, 0.21875f, "Cap: 44%, Edge: 56%" },
        { param::micDistance1, D::tenths, 0.0f, "0.00" },
        { param::micPhase1, D::onOff, 1.0f, "On" },
        { param::micVol1, D::tenths, 0.5f, "5.00" },
        { param::micPan1, D::panShares, 0.3f, "L: 70%, R: 30%" },
        { param::cabOn2, D::onOff, 0.0f, "Off" },
        { param::cabType2, D::names, 1.0f, "Cloth Grill (1 x 8)" },
        { param::micType2, D::names, 1.0f, "Ribbon 1" },
        { param::micAngle2, D::names, 1.0f, "Angled" },
        { param::mixAxis2, D::capEdge, 1.0f, "Cap: 0%, Edge: 100%" },
        { param::micDistance2, D::tenths, 0.25f, "2.50" },
        { param::micPhase2, D::onOff, 0.0f, "Off" },
        { param::micVol2, D::tenths, 0.75f, "7.50" },
        { param::micPan2, D::panShares, 1.0f, "L: 0%, R: 100%" },
        { param::micRatio, D::abShares, 0.25f, "A: 75.00%, B: 25.00%" },
        { param::outputVol, D::tenths, 1.0f, "10.00" },
        { param::limiterOn, D::onOff, 1.0f, "On" },
        { param::autoResample, D::onOff, 0.0f, "Off" },
    };
    ASSERT_EQ (std::size (rows), static_cast<size_t> (param::count));

    // Values on binary and decimal grids with their neighbouring floats, where rounded and
    // truncated numbers change, and every position a host offers; the fxSpeed note boundaries are
    // on the grid of 17ths.
    std::vector<float> values;
    // The value set holds every multiple of 1/4096, each k/grid with the floats just below and
    // above it, and every default. At 0 and 1 the neighbour towards the range's end is the point
    // itself. Near grid points rounded or truncated digits change, which is where a text most
    // easily reads back as its neighbour.
    for (int k = 0; k <= 4096; ++k)
        values.push_back (static_cast<float> (k) / 4096.0f);
    for (const int grid : { 1, 2, 3, 4, 17, 100, 1000 })
        for (int k = 0; k <= grid; ++k)
        {
            const float v = static_cast<float> (k) / static_cast<float> (grid);
            values.insert (values.end(), { v, std::nextafter (v, 0.0f), std::nextafter (v, 1.0f) });
        }
    for (const auto& info : param::table)
        values.push_back (info.defaultValue);

    std::set<param::Display> displays;
    for (size_t r = 0; r < std::size (rows); ++r)
    {
        const auto& row = rows[r];
        const int i = row.index;
        const auto& info = param::table[static_cast<size_t> (i)];
        ASSERT_EQ (i, static_cast<int> (r)) << "one row a parameter, in index order";
        EXPECT_EQ (info.text.display, row.display) << info.identifier;
        EXPECT_EQ (param::displayText (i, row.v, 0.0f), row.text) << info.identifier;
        displays.insert (info.text.display);

        // Text → value → text, with the tremolo free-running and locked.
        for (const float sync : { 0.0f, 1.0f })
        {
            // The value read need not equal v, only show the same text. Only the first three
            // failures of a parameter are reported, while the count still covers them all.
            int failures = 0;
            for (const float v : values)
            {
                if (v > 1.0f)
                    continue;
                const auto text = param::displayText (i, v, sync);
                const auto back = param::valueFromText (i, text, sync);
                const std::string backText = back ? param::displayText (i, *back, sync) : std::string ("(nothing)");
                if (backText != text && ++failures <= 3)
                    ADD_FAILURE() << info.identifier << " at " << v << " shows \"" << text << "\", read back as \"" << backText << "\"";
            }
            EXPECT_EQ (failures, 0) << info.identifier << " with fxSync " << sync;
        }
    }
    // The set must hold noteValue + 1 display kinds, so a kind that no parameter uses fails here.
    EXPECT_EQ (displays.size(), static_cast<size_t> (param::Display::noteValue) + 1) << "every display has a parameter";
}

TEST (ParameterTable, TextsAndTypedTextAreTheSameInEveryLocale)
{
    // 1e-7 is a tiny positive value that already moves a choice off item 0. 1/3 lands on an item
    // boundary of a four-position choice such as inChannel.
    const float values[] = { 0.0f, 1e-7f, 0.185f, 0.25f, 1.0f / 3.0f, 0.5f, 0.675f, 0.79167f, 0.999f, 1.0f };
    // "1,5" has a decimal comma, which strtod reads as 1.5 under a German locale but stops at the
    // comma in the C locale. Each text must give the same reading, found or not, in both locales.
    const char* const typed[] = { "1.85", "+2.5", "-12.5", "1e1", " 3.25 ", "1,5", "A: 10.5%, B: 89.5%", "Edge: 30.5%", "R: 12.5%" };

    struct Outcome
    {
        std::vector<std::string> texts;
        std::vector<std::optional<float>> readings;
    };
    // Runs every parameter with sync off and on over the values, keeping each text and its
    // reading, then reads the typed texts with sync 0. The order is fixed, so the two runs compare
    // element by element.
    const auto outcome = [&]
    {
        Outcome o;
        for (int i = 0; i < param::count; ++i)
        {
            for (const float sync : { 0.0f, 1.0f })
                for (const float v : values)
                {
                    o.texts.push_back (param::displayText (i, v, sync));
                    o.readings.push_back (param::valueFromText (i, o.texts.back(), sync));
                }
            for (const char* text : typed)
                o.readings.push_back (param::valueFromText (i, text, 0.0f));
        }
        return o;
    };

    // The C-locale run comes first, and the German locale is set up only after it.
    const auto inC = outcome();
    const sarvane::testing::ScopedGermanLocale german;
    ASSERT_TRUE (german.isActive());
    const auto inGerman = outcome();
    ASSERT_EQ (inGerman.texts.size(), inC.texts.size());
    ASSERT_EQ (inGerman.readings.size(), inC.readings.size());
    for (size_t k = 0; k < inC.texts.size(); ++k)
        EXPECT_EQ (inGerman.texts[k], inC.texts[k]) << k;
    for (size_t k = 0; k < inC.readings.size(); ++k)
        EXPECT_EQ (inGerman.readings[k], inC.readings[k]) << k;

    // The texts a host showed under a German locale.
    EXPECT_EQ (param::displayText (param::ampGain, 0.185f, 0.0f), "1.85");
    EXPECT_EQ (param::displayText (param::ampGain, 0.5f, 0.0f), "5.00");
    EXPECT_EQ (param::displayText (param::ampGain, 1.0f, 0.0f), "10.00");
    EXPECT_EQ (param::displayText (param::gateAtt, 1.0f, 0.0f), "100.00");
    EXPECT_EQ (param::displayText (param::micRatio, 0.0f, 0.0f), "A: 100.00%, B: 0.00%");
    // Reading "1.85" lands exactly on 0.185f, the value that shows it, while the German locale is
    // still set.
    EXPECT_EQ (param::valueFromText (param::ampGain, "1.85", 0.0f), 0.185f);
}
