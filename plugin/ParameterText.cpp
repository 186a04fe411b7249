#include "ParameterText.h"

#include "NumberText.h"

#include <effects/NoteValues.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace sarvane::param
{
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

int truncated (float x) noexcept { return static_cast<int> (std::clamp (x, -1.0e9f, 1.0e9f)); }

/** The value of position k of the row's names: k / (n − 1), the position a host offers. */
std::optional<float> positionNamed (const Info& row, std::string_view text) noexcept
{
    const auto& names = row.text.names;
    for (size_t k = 0; k < names.size(); ++k)
        if (equalsIgnoringCase (text, names[k]))
            return static_cast<float> (k) / static_cast<float> (names.size() - 1);
    return std::nullopt;
}

//==================================================================================================
// Named positions

struct OnOff
{
    static std::string show (const Info& row, float v, float) { return std::string (row.text.names[v != 0.0f ? 1 : 0]); }
    static std::optional<float> read (const Info& row, std::string_view text, float) { return positionNamed (row, text); }
};

struct Names
{
    static std::string show (const Info& row, float v, float)
    {
        const auto& names = row.text.names;
        const int item = decodeChoice (v, static_cast<int> (names.size()) - 1);
        return std::string (item >= 0 && item < static_cast<int> (names.size()) ? names[static_cast<size_t> (item)] : names.back());
    }
    static std::optional<float> read (const Info& row, std::string_view text, float) { return positionNamed (row, text); }
};

//==================================================================================================
// Numbers. A display of numbers shows one or more shares of the value; typed text reads back by
// the display formula, and a text the parameter showed reads back to a value that shows it again.

/** One number a text shows: the one after `label` ("R:" in "L: 70%, R: 30%"), or, with no label,
    the text's only number. Each grows with the value, or shrinks with it. */
struct Share
{
    std::string_view label;
    bool grows;
};

constexpr std::array<Share, 1> onlyNumber{ { { {}, true } } };

/** "-inf" or "inf" (the gate threshold at zero), with or without its unit. */
bool isMinusInfinity (std::string_view text) noexcept
{
    if (text.size() >= 2 && equalsIgnoringCase (text.substr (text.size() - 2), "dB"))
        text = trimmed (text.substr (0, text.size() - 2));
    return equalsIgnoringCase (text, "-inf") || equalsIgnoringCase (text, "inf");
}

/** Reads a display of numbers: `Numbers` gives its `shares` (the one that reads back first
    first), the largest value a text reads back to (`upper`), whether its only number may be
    minus infinity, the text of a value (`shown`) and the value whose text shows a number for a
    share (`valueFor`, worked out from the display formula). */
template <typename Numbers>
class NumberReader
{
public:
    NumberReader (const Info& rowToRead)
        : row (rowToRead)
    {
    }

    /** A continuous parameter's reading of a number or of its own text: from the first share the
        text gives, a value by the display formula; when that value does not show every share the
        text gives (a text the parameter showed, whose numbers are rounded or truncated), the value
        nearest to it that does. */
    std::optional<float> read (std::string_view text) const
    {
        std::vector<std::pair<Share, double>> given;
        for (const auto& share : Numbers::shares)
            if (const auto number = shareIn (text, share))
                given.emplace_back (share, *number);
        if (given.empty())
        {
            // A bare number is the first share ("30" for the edge, right or B share).
            const auto number = firstNumber (text);
            if (!number)
                return std::nullopt;
            given.emplace_back (Numbers::shares.front(), *number);
        }

        const float candidate = std::min (Numbers::valueFor (row, given.front().first, given.front().second), Numbers::upper);
        const auto showsAll = [&] (float v)
        {
            const auto shown = Numbers::shown (row, v);
            for (const auto& [share, number] : given)
                if (shareIn (shown, share) != number)
                    return false;
            return true;
        };
        if (showsAll (candidate))
            return candidate;

        // The values that show every given share, or failing that the first one.
        auto [from, past] = valuesShowing (given.front().first, given.front().second);
        for (size_t k = 1; k < given.size(); ++k)
        {
            const auto [otherFrom, otherPast] = valuesShowing (given[k].first, given[k].second);
            if (std::max (from, otherFrom) < std::min (past, otherPast))
                std::tie (from, past) = std::pair (std::max (from, otherFrom), std::min (past, otherPast));
        }
        if (from >= past)
            return candidate;
        return floatOf (std::clamp (bitsOf (candidate), from, past - 1));
    }

private:
    const Info& row;

    /** The number a text shows for a share, if it shows one. */
    static std::optional<double> shareIn (std::string_view text, const Share& share)
    {
        if (share.label.empty())
            return Numbers::minusInfinity && isMinusInfinity (text) ? -std::numeric_limits<double>::infinity() : firstNumber (text);
        const auto at = text.find (share.label);
        if (at == std::string_view::npos)
            return std::nullopt;
        return firstNumber (text.substr (at + share.label.size()));
    }

    /** Non-negative floats in the order of their bit patterns, which is their order as numbers. */
    static std::uint32_t bitsOf (float v) noexcept { return std::bit_cast<std::uint32_t> (v); }
    static float floatOf (std::uint32_t bits) noexcept { return std::bit_cast<float> (bits); }

    /** The floats of 0 … upper whose text shows `number` for `share`, as the bit patterns
        [from, past): the shares only grow or only shrink with the value, so the bounds are found
        by halving. */
    std::pair<std::uint32_t, std::uint32_t> valuesShowing (const Share& share, double number) const
    {
        const auto shown = [&] (std::uint32_t bits)
        {
            const auto n = shareIn (Numbers::shown (row, floatOf (bits)), share);
            return n.value_or (std::numeric_limits<double>::quiet_NaN());
        };
        // The first value from which `reached` holds: `reached` is false below it and true above.
        const auto firstWhere = [&] (auto reached)
        {
            std::uint32_t lo = 0, hi = bitsOf (Numbers::upper) + 1;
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
};

/** What every display of numbers shows and reads through its `shown` and NumberReader. */
template <typename Numbers>
struct NumberDisplay
{
    static constexpr float upper = 1.0f;
    static constexpr bool minusInfinity = false;
    static constexpr std::span<const Share> shares = onlyNumber;

    static std::string show (const Info& row, float v, float) { return Numbers::shown (row, v); }
    static std::optional<float> read (const Info& row, std::string_view text, float) { return NumberReader<Numbers> (row).read (text); }
};

/** The 0 … 10 knobs, and "fxSpeed" while free-running. */
struct Tenths : NumberDisplay<Tenths>
{
    static std::string shown (const Info&, float v) { return formatFixed (10.0f * v, 2); }
    static float valueFor (const Info&, const Share&, double number) { return unit (number / 10.0); }
};

struct Linear : NumberDisplay<Linear>
{
    static std::string shown (const Info& row, float v) { return formatFixed (row.text.factor * v + row.text.offset, 2); }
    static float valueFor (const Info& row, const Share&, double number)
    {
        return unit ((number - static_cast<double> (row.text.offset)) / static_cast<double> (row.text.factor));
    }
};

struct Decibels : NumberDisplay<Decibels>
{
    static constexpr bool minusInfinity = true;

    static std::string shown (const Info&, float v)
    {
        // Zero amplitude is minus infinity decibels.
        if (v == 0.0f)
            return "-inf";
        const float decibels = std::log (v * v * v) * 8.685889f;
        return formatShort (decibels);
    }
    static float valueFor (const Info&, const Share&, double number)
    {
        return number == -std::numeric_limits<double>::infinity() ? 0.0f : unit (std::cbrt (std::pow (10.0, number / 20.0)));
    }
};

struct CapEdge : NumberDisplay<CapEdge>
{
    // Read on the lower side of the cap, where both defaults sit and the edge share shrinks.
    static constexpr std::array<Share, 2> shareList{ { { "Edge:", false }, { "Cap:", true } } };
    static constexpr std::span<const Share> shares = shareList;
    static constexpr float upper = 0.5f;

    static std::string shown (const Info&, float v)
    {
        const int edge = truncated (std::abs (2.0f * v - 1.0f) * 100.0f);
        const int cap = 100 - edge;
        return "Cap: " + std::to_string (cap) + "%, Edge: " + std::to_string (edge) + "%";
    }
    static float valueFor (const Info&, const Share& share, double number)
    {
        const double edge = std::clamp (share.grows ? 100.0 - number : number, 0.0, 100.0);
        return unit (0.5 - (edge + 0.5) / 200.0);
    }
};

struct PanShares : NumberDisplay<PanShares>
{
    static constexpr std::array<Share, 2> shareList{ { { "R:", true }, { "L:", false } } };
    static constexpr std::span<const Share> shares = shareList;

    static std::string shown (const Info&, float v)
    {
        const int right = truncated (100.0f * v);
        const int left = truncated (100.0f * (1.0f - v));
        return "L: " + std::to_string (left) + "%, R: " + std::to_string (right) + "%";
    }
    static float valueFor (const Info&, const Share& share, double number)
    {
        // A whole right share shows both shares as typed; a left share, the middle of its percent.
        return unit (share.grows ? number / 100.0 : 1.0 - (number + 0.5) / 100.0);
    }
};

struct AbShares : NumberDisplay<AbShares>
{
    static constexpr std::array<Share, 2> shareList{ { { "B:", true }, { "A:", false } } };
    static constexpr std::span<const Share> shares = shareList;

    static std::string shown (const Info&, float v)
    {
        return "A: " + formatFixed (100.0f * (1.0f - v), 2) + "%, B: " + formatFixed (100.0f * v, 2) + "%";
    }
    static float valueFor (const Info&, const Share& share, double number) { return unit (share.grows ? number / 100.0 : 1.0 - number / 100.0); }
};

//==================================================================================================
// The tremolo's speed: a note value while "fxSync" is on, else tenths.

struct NoteValueOrTenths
{
    static std::string show (const Info& row, float v, float fxSyncValue)
    {
        if (fxSyncValue == 0.0f)
            return Tenths::show (row, v, fxSyncValue);
        return std::string (syncedNoteName (syncedNoteIndex (v)));
    }
    static std::optional<float> read (const Info& row, std::string_view text, float fxSyncValue)
    {
        if (fxSyncValue == 0.0f)
            return Tenths::read (row, text, fxSyncValue);
        for (int n = 0; n < noteValueCount; ++n)
            if (equalsIgnoringCase (text, syncedNoteName (n)))
                return (static_cast<float> (n) + 0.5f) / static_cast<float> (noteValueCount); // the middle of the note's interval
        return std::nullopt;
    }
};

/** Calls `visit` with the display's rules: the one place a display is told apart. */
template <typename Visit>
auto withRulesOf (Display display, Visit&& visit)
{
    switch (display)
    {
        case Display::onOff:
            return visit (OnOff{});
        case Display::names:
            return visit (Names{});
        case Display::tenths:
            return visit (Tenths{});
        case Display::linear:
            return visit (Linear{});
        case Display::decibels:
            return visit (Decibels{});
        case Display::capEdge:
            return visit (CapEdge{});
        case Display::panShares:
            return visit (PanShares{});
        case Display::abShares:
            return visit (AbShares{});
        case Display::noteValue:
            break;
    }
    return visit (NoteValueOrTenths{});
}
} // namespace

std::string displayText (int index, float v, float fxSyncValue)
{
    if (!isValidIndex (index))
        return {};
    const auto& row = table[static_cast<size_t> (index)];
    return withRulesOf (row.text.display, [&] (auto rules)
                        { return decltype (rules)::show (row, v, fxSyncValue); });
}

std::optional<float> valueFromText (int index, std::string_view text, float fxSyncValue)
{
    if (!isValidIndex (index))
        return std::nullopt;
    const auto& row = table[static_cast<size_t> (index)];
    return withRulesOf (row.text.display, [&] (auto rules)
                        { return decltype (rules)::read (row, trimmed (text), fxSyncValue); });
}

} // namespace sarvane::param
