/*
 * Holds one constexpr row per parameter: identifier, decoding kind, largest choice position,
 * default, display text, what a change redraws and place in documents. From these rows it derives
 * step counts, unit labels and document order. Compile-time checks require distinct non-empty
 * identifiers, one name per host step for named texts, and document places that form a
 * permutation. The decode helpers turn a raw value into a choice position or a switch state by the
 * rule the row's kind names.
 */
#include "ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sarvane
{
namespace param
{
namespace
{
using K = Kind;
using R = Redraw;

constexpr std::string_view offOn[]{ "Off", "On" };
constexpr std::string_view monoAndStereo[]{ "Mono", "Stereo" };
constexpr std::string_view inputChannelNames[]{ "Input L", "Input R", "Sum L + R", "Stereo" };
constexpr std::string_view modelNames[]{ "A", "B", "C" };
constexpr std::string_view channelNames[]{ "Clean", "Drive" };
constexpr std::string_view cabinetNames[]{ "Black Tolex (2 x 12)", "Red Tolex(1 x 12)", "Blonde Vintage (1 x 10)", "Iron Grill (1 x 10)", "Cloth Grill (1 x 8)" };
constexpr std::string_view microphoneNames[]{ "Dynamic 57", "Dynamic 441", "Condenser 1", "Ribbon 1" };
constexpr std::string_view angleNames[]{ "Straight", "Angled" };

// onOff and monoStereo both use the onOff display with two names, so they fit two-step switches.
constexpr Text onOff{ Display::onOff, offOn };
constexpr Text monoStereo{ Display::onOff, monoAndStereo };
constexpr Text inputChannels{ Display::names, inputChannelNames };
constexpr Text models{ Display::names, modelNames };
constexpr Text channels{ Display::names, channelNames };
constexpr Text cabinets{ Display::names, cabinetNames };
constexpr Text microphones{ Display::names, microphoneNames };
constexpr Text angles{ Display::names, angleNames };
constexpr Text tenths{ Display::tenths };
// Only the decibel and millisecond texts carry a unit, which becomes the host label.
constexpr Text decibels{ Display::decibels, {}, 0.0f, 0.0f, "dB" };
constexpr Text capEdge{ Display::capEdge };
constexpr Text panShares{ Display::panShares };
constexpr Text abShares{ Display::abShares };
constexpr Text noteValue{ Display::noteValue };

/** The gate's times: 1 ms at 0 up to 1 + `span` ms at 1. */
constexpr Text milliseconds (float span) { return { Display::linear, {}, span, 1.0f, "ms" }; }
} // namespace

// identifier, decoding, largest choice, default, text, what a change redraws, place in documents
constexpr std::array<Info, count> table{ {
    { "bypass", K::switchNonZero, 0, 1.0f, onOff, R::controls, 0 },
    { "inChannel", K::choice, 3, 0.0f, inputChannels, R::controls, 1 },
    { "inputVol", K::continuous, 0, 0.5f, tenths, R::controls, 2 },
    { "gateOn", K::switchCeil, 0, 0.0f, onOff, R::controls, 3 },
    { "gateThr", K::continuous, 0, 0.0f, decibels, R::controls, 4 },
    { "gateAtt", K::continuous, 0, 0.0f, milliseconds (99.0f), R::controls, 5 },
    { "gateDec", K::continuous, 0, 0.0f, milliseconds (999.0f), R::controls, 6 },
    { "hiq", K::switchPositive, 0, 0.0f, onOff, R::controls, 7 },
    { "ampOn", K::switchPositive, 0, 1.0f, onOff, R::controls, 8 },
    { "ampType", K::choice, 2, 1.0f, models, R::controls, 9 },
    { "ampChannel", K::choice, 1, 0.0f, channels, R::controls, 10 },
    { "ampGain", K::continuous, 0, 0.185f, tenths, R::controls, 11 },
    { "ampLow", K::continuous, 0, 0.675f, tenths, R::controls, 12 },
    { "ampMid", K::continuous, 0, 0.405f, tenths, R::controls, 13 },
    { "ampHigh", K::continuous, 0, 0.35f, tenths, R::controls, 14 },
    { "ampPresence", K::continuous, 0, 0.185f, tenths, R::controls, 15 },
    { "ampMaster", K::continuous, 0, 0.495f, tenths, R::controls, 16 },
    { "fxOn", K::switchExactOne, 0, 1.0f, onOff, R::controls, 17 },
    { "fxSync", K::switchExactOne, 0, 0.0f, onOff, R::controls, 18 },
    { "fxSpeed", K::continuous, 0, 0.0f, noteValue, R::controls, 19 },
    { "fxDepth", K::continuous, 0, 0.0f, tenths, R::controls, 20 },
    { "fxReverb", K::continuous, 0, 0.355f, tenths, R::controls, 21 },
    { "cabIrType", K::switchCeil, 0, 0.0f, monoStereo, R::monoStereo, 22 },
    { "cabOn1", K::switchCeil, 0, 1.0f, onOff, R::cabinet1, 23 },
    { "cabType1", K::choice, 4, 0.25f, cabinets, R::cabinet1, 24 },
    { "micType1", K::choice, 3, 0.0f, microphones, R::microphone1, 25 },
    { "micAngle1", K::switchCeil, 0, 0.0f, angles, R::microphone1, 27 },
    { "mixAxis1", K::continuous, 0, 0.21875f, capEdge, R::controls, 28 },
    { "micDistance1", K::continuous, 0, 0.0f, tenths, R::controls, 29 },
    { "micPhase1", K::switchCeil, 0, 0.0f, onOff, R::controls, 26 },
    { "micVol1", K::continuous, 0, 0.5f, tenths, R::controls, 31 },
    { "micPan1", K::continuous, 0, 0.0f, panShares, R::controls, 30 },
    { "cabOn2", K::switchCeil, 0, 1.0f, onOff, R::cabinet2, 32 },
    { "cabType2", K::choice, 4, 0.75f, cabinets, R::cabinet2, 33 },
    { "micType2", K::choice, 3, 1.0f, microphones, R::microphone2, 34 },
    { "micAngle2", K::switchCeil, 0, 1.0f, angles, R::microphone2, 36 },
    { "mixAxis2", K::continuous, 0, 0.79167f, capEdge, R::controls, 37 },
    { "micDistance2", K::continuous, 0, 0.0f, tenths, R::controls, 38 },
    { "micPhase2", K::switchCeil, 0, 0.0f, onOff, R::controls, 35 },
    { "micVol2", K::continuous, 0, 0.5f, tenths, R::controls, 40 },
    { "micPan2", K::continuous, 0, 1.0f, panShares, R::controls, 39 },
    { "micRatio", K::continuous, 0, 0.5f, abShares, R::controls, 41 },
    { "outputVol", K::continuous, 0, 0.5f, tenths, R::controls, 43 },
    { "limiterOn", K::switchCeil, 0, 0.0f, onOff, R::controls, 42 },
    { "autoResample", K::switchPositive, 0, 0.0f, onOff, R::controls, 44 },
} };

namespace
{
/** The positions a host offers, from the row alone. */
constexpr int stepsOf (const Info& info) noexcept
{
    // A choice with scale 4 offers positions 0…4, which is five steps and matches the five cabinet
    // names. A switch offers two steps, and a continuous parameter offers none.
    if (info.kind == Kind::choice)
        return info.scale + 1;
    return isSwitch (info.kind) ? 2 : 0;
}

/** Named texts belong to the positions a host offers, one name each, and numbers to continuous
    parameters: a text is then read back by its position or by its number. */
constexpr bool textFitsSteps (const Info& info) noexcept
{
    // A named text needs exactly one name per step, and a numeric text belongs to a continuous
    // parameter with no names. For example, inChannel has scale 3, so it has four steps and four
    // names.
    const bool named = info.text.display == Display::onOff || info.text.display == Display::names;
    if (!named)
        return stepsOf (info) == 0 && info.text.names.empty();
    return stepsOf (info) > 0 && static_cast<int> (info.text.names.size()) == stepsOf (info);
}

constexpr bool everyTextFitsItsSteps() noexcept
{
    return std::all_of (table.begin(), table.end(), textFitsSteps);
}

constexpr std::array<int, count> orderOfPlaces()
{
    std::array<int, count> order{};
    order.fill (-1);
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t> (table[static_cast<size_t> (i)].documentPlace)] = i;
    return order;
}

constexpr bool placesAreAPermutation() noexcept
{
    std::array<bool, count> taken{};
    for (const auto& info : table)
    {
        // A place outside 0…count-1, or one already taken, fails the check, so documentOrder lists
        // each index exactly once.
        if (info.documentPlace < 0 || info.documentPlace >= count || taken[static_cast<size_t> (info.documentPlace)])
            return false;
        taken[static_cast<size_t> (info.documentPlace)] = true;
    }
    return true;
}

/** Every row names its parameter, each by its own identifier (a row missing from the table would
    be an empty one). */
constexpr bool identifiersAreUnique() noexcept
{
    for (size_t i = 0; i < table.size(); ++i)
    {
        if (table[i].identifier.empty())
            return false;
        for (size_t j = 0; j < i; ++j)
            if (table[j].identifier == table[i].identifier)
                return false;
    }
    return true;
}

static_assert (identifiersAreUnique(), "one row for each index, each with its own identifier");
static_assert (everyTextFitsItsSteps(), "a named text for each position a host offers, numbers for the rest");
static_assert (placesAreAPermutation(), "every parameter has its own place in written documents");
} // namespace

// Computed at compile time from the checked table.
constexpr std::array<int, count> documentOrder = orderOfPlaces();

int indexOf (std::string_view identifier) noexcept
{
    // A linear scan that returns -1 when no row has this identifier.
    for (int i = 0; i < count; ++i)
        if (table[static_cast<size_t> (i)].identifier == identifier)
            return i;
    return -1;
}

int stepCount (int index) noexcept
{
    // Invalid indices report 0 steps, the same as a continuous parameter.
    return isValidIndex (index) ? stepsOf (table[static_cast<size_t> (index)]) : 0;
}

std::string_view unitLabel (int index) noexcept
{
    // Texts without a unit, and invalid indices, give an empty view.
    return isValidIndex (index) ? table[static_cast<size_t> (index)].text.unit : std::string_view();
}

static int toInt16 (float x) noexcept
{
    // A NaN passes through std::clamp unchanged and has no integer value, so it becomes 0 first.
    if (std::isnan (x))
        return 0;
    constexpr float lo = std::numeric_limits<std::int16_t>::min();
    constexpr float hi = std::numeric_limits<std::int16_t>::max();
    // Clamping to the int16 range before the cast keeps huge or infinite values convertible; for
    // example, 1e9 gives 32767.
    return static_cast<std::int16_t> (std::clamp (x, lo, hi));
}

int decodeChoice (float v, int scale) noexcept
{
    const float product = static_cast<float> (scale) * v;
    // This takes ceil(scale·v). With scale 2, v = 0.4 gives ceil(0.8) = 1 and v = 0.5 gives
    // ceil(1.0) = 1, while v ≤ 0 gives 0 or less.
    return toInt16 (std::ceil (product));
}

int ceilToInt (float v) noexcept { return toInt16 (std::ceil (v)); }

bool decodeSwitch (Kind kind, float v) noexcept
{
    // Each switch kind reads a raw value differently. 0.5 is on for switchNonZero, switchPositive
    // and switchCeil, but off for switchExactOne. -0.5 is on only for switchNonZero, because its
    // ceil is -0.0, which converts to 0.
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
    // Non-switch kinds fall back to treating any non-zero value as on.
    return v != 0.0f;
}

} // namespace param
} // namespace sarvane
