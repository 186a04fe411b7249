#include "ParameterTable.h"

#include "NumberText.h"

#include <effects/Tremolo.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace sarvane
{
namespace param
{
using K = Kind;

const std::array<Info, count> table{ {
    { "bypass", K::switchNonZero, 0, 1.0f },
    { "inChannel", K::choice, 3, 0.0f },
    { "inputVol", K::continuous, 0, 0.5f },
    { "gateOn", K::switchCeil, 0, 0.0f },
    { "gateThr", K::continuous, 0, 0.0f },
    { "gateAtt", K::continuous, 0, 0.0f },
    { "gateDec", K::continuous, 0, 0.0f },
    { "hiq", K::switchPositive, 0, 0.0f },
    { "ampOn", K::switchPositive, 0, 1.0f },
    { "ampType", K::choice, 2, 1.0f },
    { "ampChannel", K::choice, 1, 0.0f },
    { "ampGain", K::continuous, 0, 0.185f },
    { "ampLow", K::continuous, 0, 0.675f },
    { "ampMid", K::continuous, 0, 0.405f },
    { "ampHigh", K::continuous, 0, 0.35f },
    { "ampPresence", K::continuous, 0, 0.185f },
    { "ampMaster", K::continuous, 0, 0.495f },
    { "fxOn", K::switchExactOne, 0, 1.0f },
    { "fxSync", K::switchExactOne, 0, 0.0f },
    { "fxSpeed", K::continuous, 0, 0.0f },
    { "fxDepth", K::continuous, 0, 0.0f },
    { "fxReverb", K::continuous, 0, 0.355f },
    { "cabIrType", K::switchCeil, 0, 0.0f },
    { "cabOn1", K::switchCeil, 0, 1.0f },
    { "cabType1", K::choice, 4, 0.25f },
    { "micType1", K::choice, 3, 0.0f },
    { "micAngle1", K::switchCeil, 0, 0.0f },
    { "mixAxis1", K::continuous, 0, 0.21875f },
    { "micDistance1", K::continuous, 0, 0.0f },
    { "micPhase1", K::switchCeil, 0, 0.0f },
    { "micVol1", K::continuous, 0, 0.5f },
    { "micPan1", K::continuous, 0, 0.0f },
    { "cabOn2", K::switchCeil, 0, 1.0f },
    { "cabType2", K::choice, 4, 0.75f },
    { "micType2", K::choice, 3, 1.0f },
    { "micAngle2", K::switchCeil, 0, 1.0f },
    { "mixAxis2", K::continuous, 0, 0.79167f },
    { "micDistance2", K::continuous, 0, 0.0f },
    { "micPhase2", K::switchCeil, 0, 0.0f },
    { "micVol2", K::continuous, 0, 0.5f },
    { "micPan2", K::continuous, 0, 1.0f },
    { "micRatio", K::continuous, 0, 0.5f },
    { "outputVol", K::continuous, 0, 0.5f },
    { "limiterOn", K::switchCeil, 0, 0.0f },
    { "autoResample", K::switchPositive, 0, 0.0f },
} };

int indexOf (std::string_view identifier) noexcept
{
    for (int i = 0; i < count; ++i)
        if (table[static_cast<size_t> (i)].identifier == identifier)
            return i;
    return -1;
}

int stepCount (int index) noexcept
{
    if (!isValidIndex (index))
        return 0;
    const auto& info = table[static_cast<size_t> (index)];
    if (info.kind == Kind::choice)
        return info.scale + 1;
    return isSwitch (info.kind) ? 2 : 0;
}

std::string_view unitLabel (int index) noexcept
{
    switch (index)
    {
        case gateThr:
            return "dB";
        case gateAtt:
        case gateDec:
            return "ms";
        default:
            return {};
    }
}

static int toInt16 (float x) noexcept
{
    if (std::isnan (x))
        return 0;
    constexpr float lo = std::numeric_limits<std::int16_t>::min();
    constexpr float hi = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t> (std::clamp (x, lo, hi));
}

int decodeChoice (float v, int scale) noexcept
{
    const float product = static_cast<float> (scale) * v;
    return toInt16 (std::ceil (product));
}

int ceilToInt (float v) noexcept { return toInt16 (std::ceil (v)); }

bool decodeSwitch (Kind kind, float v) noexcept
{
    switch (kind)
    {
        case Kind::switchNonZero:
            return v != 0.0f;
        case Kind::switchPositive:
            return v > 0.0f;
        case Kind::switchCeil:
            return ceilToInt (v) > 0;
        case Kind::switchExactOne:
            return v == 1.0f;
        case Kind::choice:
        case Kind::continuous:
            break;
    }
    return v != 0.0f;
}

int syncedNoteIndex (float v) noexcept
{
    // The tremolo's own rule, so the text always names the note value it plays.
    return Tremolo::noteStepForSpeed (v);
}

std::string_view syncedNoteName (int noteIndex) noexcept
{
    static constexpr std::array<std::string_view, 17> names{ "2/1", "1/1", "1/2D", "1/2", "1/2T", "1/4D", "1/4", "1/4T", "1/8D",
                                                             "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32D", "1/32", "1/32T" };
    return names[static_cast<size_t> (std::clamp (noteIndex, 0, 16))];
}

std::string_view cabinetName (int choiceIndex) noexcept
{
    switch (choiceIndex)
    {
        case 0:
            return "Black Tolex (2 x 12)";
        case 1:
            return "Red Tolex(1 x 12)";
        case 2:
            return "Blonde Vintage (1 x 10)";
        case 3:
            return "Iron Grill (1 x 10)";
        default:
            return "Cloth Grill (1 x 8)";
    }
}

std::string_view microphoneName (int choiceIndex) noexcept
{
    switch (choiceIndex)
    {
        case 0:
            return "Dynamic 57";
        case 1:
            return "Dynamic 441";
        case 2:
            return "Condenser 1";
        default:
            return "Ribbon 1";
    }
}

static std::string tenths (float v) { return formatFixed (10.0f * v, 2); }

static std::string onOff (float v) { return v != 0.0f ? "On" : "Off"; }

static int truncated (float x) noexcept { return static_cast<int> (std::clamp (x, -1.0e9f, 1.0e9f)); }

std::string displayText (int index, float v, float fxSyncValue)
{
    switch (index)
    {
        case bypass:
        case gateOn:
        case hiq:
        case ampOn:
        case fxOn:
        case fxSync:
        case cabOn1:
        case micPhase1:
        case cabOn2:
        case micPhase2:
        case limiterOn:
        case autoResample:
            return onOff (v);

        case inChannel:
            switch (decodeChoice (v, 3))
            {
                case 0:
                    return "Input L";
                case 1:
                    return "Input R";
                case 2:
                    return "Sum L + R";
                default:
                    return "Stereo";
            }

        case inputVol:
        case ampGain:
        case ampLow:
        case ampMid:
        case ampHigh:
        case ampPresence:
        case ampMaster:
        case fxDepth:
        case fxReverb:
        case micDistance1:
        case micVol1:
        case micDistance2:
        case micVol2:
        case outputVol:
            return tenths (v);

        case gateThr:
        {
            // Zero amplitude is minus infinity decibels.
            if (v == 0.0f)
                return "-inf";
            const float decibels = std::log (v * v * v) * 8.685889f;
            return formatShort (decibels);
        }

        case gateAtt:
            return formatFixed (99.0f * v + 1.0f, 2);

        case gateDec:
            return formatFixed (999.0f * v + 1.0f, 2);

        case ampType:
            switch (decodeChoice (v, 2))
            {
                case 0:
                    return "A";
                case 1:
                    return "B";
                default:
                    return "C";
            }

        case ampChannel:
            return ceilToInt (v) != 0 ? "Drive" : "Clean";

        case fxSpeed:
            if (fxSyncValue == 0.0f)
                return tenths (v);
            return std::string (syncedNoteName (syncedNoteIndex (v)));

        case cabIrType:
            return v != 0.0f ? "Stereo" : "Mono";

        case cabType1:
        case cabType2:
            return std::string (cabinetName (decodeChoice (v, 4)));

        case micType1:
        case micType2:
            return std::string (microphoneName (decodeChoice (v, 3)));

        case micAngle1:
        case micAngle2:
            return ceilToInt (v) != 0 ? "Angled" : "Straight";

        case mixAxis1:
        case mixAxis2:
        {
            const int edge = truncated (std::abs (2.0f * v - 1.0f) * 100.0f);
            const int cap = 100 - edge;
            return "Cap: " + std::to_string (cap) + "%, Edge: " + std::to_string (edge) + "%";
        }

        case micPan1:
        case micPan2:
        {
            const int right = truncated (100.0f * v);
            const int left = truncated (100.0f * (1.0f - v));
            return "L: " + std::to_string (left) + "%, R: " + std::to_string (right) + "%";
        }

        case micRatio:
            return "A: " + formatFixed (100.0f * (1.0f - v), 2) + "%, B: " + formatFixed (100.0f * v, 2) + "%";

        default:
            return {};
    }
}
namespace
{
std::string_view trimmed (std::string_view text) noexcept
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix (1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix (1);
    return text;
}

bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
{
    const auto lower = [] (char c)
    { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower (a[i]) != lower (b[i]))
            return false;
    return true;
}

/** The first number in the text ("30" of "Edge: 30%"), if there is one. */
std::optional<double> firstNumber (std::string_view text)
{
    const auto start = text.find_first_of ("-+.0123456789");
    if (start == std::string_view::npos)
        return std::nullopt;
    const auto number = readNumberPrefix (text.substr (start));
    if (!number || !std::isfinite (number->value))
        return std::nullopt;
    return number->value;
}

/** A value clamped to 0 … 1 (-0 and NaN read as 0). */
float unit (double v) noexcept
{
    const double clamped = std::clamp (v, 0.0, 1.0);
    return clamped > 0.0 ? static_cast<float> (clamped) : 0.0f;
}

/** "-inf" or "inf" (the gate threshold at zero), with or without its unit. */
bool isMinusInfinity (std::string_view text) noexcept
{
    if (text.size() >= 2 && equalsIgnoringCase (text.substr (text.size() - 2), "dB"))
        text = trimmed (text.substr (0, text.size() - 2));
    return equalsIgnoringCase (text, "-inf") || equalsIgnoringCase (text, "inf");
}

/** One number a continuous parameter's text shows: the one after `label` ("R:" in "L: 70%, R: 30%"),
    or, with no label, the text's only number. Each grows with the value, or shrinks with it. */
struct Share
{
    std::string_view label;
    bool grows;
};

/** The shares a parameter's text shows, the one that reads back first. */
std::vector<Share> sharesOf (int index)
{
    switch (index)
    {
        case micPan1:
        case micPan2:
            return { { "R:", true }, { "L:", false } };
        case micRatio:
            return { { "B:", true }, { "A:", false } };
        case mixAxis1:
        case mixAxis2:
            // Read on the lower side of the cap, where both defaults sit and the edge share shrinks.
            return { { "Edge:", false }, { "Cap:", true } };
        default:
            return { { {}, true } };
    }
}

/** The values a text reads back within: the lower side of the cap for the microphone positions. */
float upperValue (int index) noexcept { return index == mixAxis1 || index == mixAxis2 ? 0.5f : 1.0f; }

/** The number a text shows for a share, if it shows one. */
std::optional<double> shareIn (int index, std::string_view text, const Share& share)
{
    if (share.label.empty())
        return index == gateThr && isMinusInfinity (text) ? -std::numeric_limits<double>::infinity() : firstNumber (text);
    const auto at = text.find (share.label);
    if (at == std::string_view::npos)
        return std::nullopt;
    return firstNumber (text.substr (at + share.label.size()));
}

/** A value whose text shows `number` for a share, worked out from the display formula; for the
    truncated shares the middle of the whole percent. */
float valueForShare (int index, const Share& share, double number)
{
    switch (index)
    {
        case gateThr:
            return number == -std::numeric_limits<double>::infinity() ? 0.0f : unit (std::cbrt (std::pow (10.0, number / 20.0)));
        case gateAtt:
            return unit ((number - 1.0) / 99.0);
        case gateDec:
            return unit ((number - 1.0) / 999.0);
        case mixAxis1:
        case mixAxis2:
        {
            const double edge = std::clamp (share.grows ? 100.0 - number : number, 0.0, 100.0);
            return unit (0.5 - (edge + 0.5) / 200.0);
        }
        case micPan1:
        case micPan2:
            // A whole right share shows both shares as typed; a left share, the middle of its percent.
            return unit (share.grows ? number / 100.0 : 1.0 - (number + 0.5) / 100.0);
        case micRatio:
            return unit (share.grows ? number / 100.0 : 1.0 - number / 100.0);
        default:
            return unit (number / 10.0); // the 0 … 10 knobs, "fxSpeed" while free-running
    }
}

/** Non-negative floats in the order of their bit patterns, which is their order as numbers. */
std::uint32_t bitsOf (float v) noexcept { return std::bit_cast<std::uint32_t> (v); }
float floatOf (std::uint32_t bits) noexcept { return std::bit_cast<float> (bits); }

/** The floats of 0 … upper whose text shows `number` for `share`, as the bit patterns [from, past):
    the shares only grow or only shrink with the value, so the bounds are found by halving. */
std::pair<std::uint32_t, std::uint32_t> valuesShowing (int index, const Share& share, double number, float fxSyncValue, float upper)
{
    const auto shown = [&] (std::uint32_t bits)
    {
        const auto n = shareIn (index, displayText (index, floatOf (bits), fxSyncValue), share);
        return n.value_or (std::numeric_limits<double>::quiet_NaN());
    };
    // The first value from which `reached` holds: `reached` is false below it and true above.
    const auto firstWhere = [&] (auto reached)
    {
        std::uint32_t lo = 0, hi = bitsOf (upper) + 1;
        while (lo < hi)
        {
            const std::uint32_t mid = lo + (hi - lo) / 2;
            if (reached (shown (mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    };
    // Shrinking shares are ranked by their negatives, so that both kinds grow with the value.
    const auto rank = [&] (double n)
    { return share.grows ? n : -n; };
    const auto from = firstWhere ([&] (double n)
                                  { return rank (n) >= rank (number); });
    const auto past = firstWhere ([&] (double n)
                                  { return rank (n) > rank (number); });
    return { from, past };
}

/** A continuous parameter's reading of a number or of its own text: from the first share the text
    gives, a value by the display formula; when that value does not show every share the text gives
    (a text the parameter showed, whose numbers are rounded or truncated), the value nearest to it
    that does. */
std::optional<float> valueOfNumbers (int index, std::string_view text, float fxSyncValue)
{
    const auto shares = sharesOf (index);
    std::vector<std::pair<Share, double>> given;
    for (const auto& share : shares)
        if (const auto number = shareIn (index, text, share))
            given.emplace_back (share, *number);
    if (given.empty())
    {
        // A bare number is the first share ("30" for the edge, right or B share).
        const auto number = firstNumber (text);
        if (!number)
            return std::nullopt;
        given.emplace_back (shares.front(), *number);
    }

    const float upper = upperValue (index);
    const float candidate = std::min (valueForShare (index, given.front().first, given.front().second), upper);
    const auto showsAll = [&] (float v)
    {
        const auto shown = displayText (index, v, fxSyncValue);
        for (const auto& [share, number] : given)
            if (shareIn (index, shown, share) != number)
                return false;
        return true;
    };
    if (showsAll (candidate))
        return candidate;

    // The values that show every given share, or failing that the first one.
    auto [from, past] = valuesShowing (index, given.front().first, given.front().second, fxSyncValue, upper);
    for (size_t k = 1; k < given.size(); ++k)
    {
        const auto [otherFrom, otherPast] = valuesShowing (index, given[k].first, given[k].second, fxSyncValue, upper);
        if (std::max (from, otherFrom) < std::min (past, otherPast))
            std::tie (from, past) = std::pair (std::max (from, otherFrom), std::min (past, otherPast));
    }
    if (from >= past)
        return candidate;
    return floatOf (std::clamp (bitsOf (candidate), from, past - 1));
}
} // namespace

std::optional<float> valueFromText (int index, std::string_view text, float fxSyncValue)
{
    if (!isValidIndex (index))
        return std::nullopt;
    text = trimmed (text);

    // Every text the parameter shows for its discrete positions reads back exactly.
    const int steps = stepCount (index);
    for (int k = 0; k < steps; ++k)
    {
        const float v = static_cast<float> (k) / static_cast<float> (steps - 1);
        if (equalsIgnoringCase (text, displayText (index, v, fxSyncValue)))
            return v;
    }
    if (steps > 0)
        return std::nullopt;

    if (index == fxSpeed && fxSyncValue != 0.0f)
    {
        for (int n = 0; n < 17; ++n)
            if (equalsIgnoringCase (text, syncedNoteName (n)))
                return (static_cast<float> (n) + 0.5f) / 17.0f; // the middle of the note's interval
        return std::nullopt;
    }

    return valueOfNumbers (index, text, fxSyncValue);
}

} // namespace param
} // namespace sarvane
