#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

/** Numbers as text, the same in every locale: the decimal point is always '.', whatever
    LC_NUMERIC says (hosts with a window call setlocale (LC_ALL, "")). Parameter texts, documents
    and command lines write and read numbers only through these. */
namespace sarvane
{

/** `x` with exactly `decimals` (0 … 20) digits after the point, rounding half away from zero on
    the exact binary value (0.015625 with five decimals gives "0.01563"). */
std::string formatFixed (double x, int decimals);

/** `x` with up to six significant digits and no trailing zeros, as printf's "%.6g" in the "C"
    locale. */
std::string formatShort (double x);

/** A number read from the start of a text, and how many characters it took. */
struct NumberPrefix
{
    double value;
    std::size_t length;
};

/** The number at the start of `text` as strtod reads it in the "C" locale: leading white space, an
    optional sign, decimal digits with an optional point and exponent, a hexadecimal number after
    "0x", "inf", "infinity" or "nan". A number past the range of a double reads as an infinity, one
    below it as zero. Nothing when no number starts the text. */
std::optional<NumberPrefix> readNumberPrefix (std::string_view text) noexcept;

} // namespace sarvane
