#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sarvane
{

std::string formatFixed (double x, int decimals)
{
    if (std::isnan (x))
        return "nan";
    if (std::isinf (x))
        return x > 0 ? "inf" : "-inf";

    decimals = std::clamp (decimals, 0, 20);

    // With enough digits the conversion gives the exact decimal expansion of the double (it has at
    // most 1074 fractional digits), so the first dropped digit decides the rounding: 5 or more is
    // at least half an ulp of the result, and ties go away from zero.
    static constexpr int exactDigits = 1100;
    char buffer[1500];
    const auto [end, error] = std::to_chars (std::begin (buffer), std::end (buffer), x, std::chars_format::fixed, exactDigits);
    if (error != std::errc())
        return "nan";

    std::string digits (std::begin (buffer), end);
    const bool negative = digits.front() == '-';
    if (negative)
        digits.erase (0, 1);

    const size_t point = digits.find ('.');
    const char firstDropped = digits[point + 1 + static_cast<size_t> (decimals)];
    std::string kept = digits.substr (0, decimals > 0 ? point + 1 + static_cast<size_t> (decimals) : point);

    if (firstDropped >= '5')
    {
        int i = static_cast<int> (kept.size()) - 1;
        for (; i >= 0; --i)
        {
            if (kept[static_cast<size_t> (i)] == '.')
                continue;
            if (kept[static_cast<size_t> (i)] == '9')
            {
                kept[static_cast<size_t> (i)] = '0';
                continue;
            }
            ++kept[static_cast<size_t> (i)];
            break;
        }
        if (i < 0)
            kept.insert (kept.begin(), '1');
    }

    return negative ? "-" + kept : kept;
}

std::string formatShort (double x)
{
    char buffer[64];
    const auto [end, error] = std::to_chars (std::begin (buffer), std::end (buffer), x, std::chars_format::general, 6);
    if (error != std::errc())
        return "nan";
    return std::string (std::begin (buffer), end);
}

namespace
{
bool isSpace (char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isHexDigit (char c) noexcept { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }

/** For a number past the range of a double (its digits and exponent, no sign): whether it is too
    large, else too small. Its order of magnitude decides: the position of its first significant
    digit relative to the point, plus the exponent. */
bool exceedsRange (std::string_view number, bool hexadecimal) noexcept
{
    const char exponentMark = hexadecimal ? 'p' : 'e';
    std::int64_t order = 0;
    bool significant = false;
    bool point = false;
    size_t i = 0;
    for (; i < number.size() && (number[i] | 0x20) != exponentMark; ++i)
    {
        if (number[i] == '.')
        {
            point = true;
            continue;
        }
        significant = significant || number[i] != '0';
        if (significant && !point)
            ++order;
        else if (!significant && point)
            --order;
    }

    std::int64_t exponent = 0;
    bool negativeExponent = false;
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-'))
        negativeExponent = number[i++] == '-';
    for (; i < number.size(); ++i)
        exponent = std::min<std::int64_t> (exponent * 10 + (number[i] - '0'), std::int64_t{ 1 } << 40);
    return (hexadecimal ? 4 * order : order) + (negativeExponent ? -exponent : exponent) > 0;
}
} // namespace

std::optional<NumberPrefix> readNumberPrefix (std::string_view text) noexcept
{
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end && isSpace (*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    double value = 0.0;
    std::from_chars_result read{ p, std::errc::invalid_argument };
    bool hexadecimal = false;
    if (end - p >= 2 && p[0] == '0' && (p[1] | 0x20) == 'x')
    {
        // from_chars reads hexadecimal digits without the prefix; "0x" with no digit after it
        // is the number 0 alone.
        if (end - p > 2 && (isHexDigit (p[2]) || p[2] == '.'))
            read = std::from_chars (p + 2, end, value, std::chars_format::hex);
        hexadecimal = read.ec != std::errc::invalid_argument;
        if (!hexadecimal)
            read = { p + 1, std::errc() };
    }
    else if (p < end && *p != '+' && *p != '-') // from_chars would take a second minus
        read = std::from_chars (p, end, value, std::chars_format::general);

    if (read.ec == std::errc::invalid_argument)
        return std::nullopt;
    if (read.ec == std::errc::result_out_of_range)
    {
        const auto digits = hexadecimal ? std::string_view (p + 2, static_cast<size_t> (read.ptr - p - 2)) : std::string_view (p, static_cast<size_t> (read.ptr - p));
        value = exceedsRange (digits, hexadecimal) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return NumberPrefix{ negative ? -value : value, static_cast<size_t> (read.ptr - begin) };
}

} // namespace sarvane
