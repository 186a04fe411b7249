// Numbers as text: printf's and strtod's results in the "C" locale, in every locale.
#include <plugin/NumberText.h>
#include <tests/support/ScopedGermanLocale.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using namespace sarvane;
using sarvane::testing::ScopedGermanLocale;

namespace
{
// Used for the two infinities in `numbers`, whose short form printf writes as inf and -inf.
constexpr double infinity = std::numeric_limits<double>::infinity();

/** Texts as users, hosts and documents give them, and the corners of strtod's grammar. */
const char* const texts[] = {
    "1.85",
    "+2.5",
    "-0",
    "  7",
    "\t-12.5e-1x",
    ".5",
    "5.",
    ".",
    "",
    "e5",
    "1e",
    "1e+",
    "1E-2",
    "1,85",
    "1.8.5",
    "00012",
    "+-1",
    "-+1",
    "--1",
    "- 1",
    "0x1A",
    "0X1p3",
    "0x",
    "0xg",
    "0x.8",
    "0x.p1",
    "-0x10",
    "0x-1",
    "0x1p",
    "inf",
    "-Infinity",
    "infinit",
    "nan",
    "-nan",
    "nan(123)",
    "NaN(",
    "1e400",
    "-1e400",
    "1e-400",
    "-1e-400",
    "0.0000001e-320",
    "1e-310",
    "4.9e-324",
    "0x1p99999",
    "0x1p-99999",
    "0x0.0001p-1070",
    "123456789012345678901234567890e-20",
    "1e99999999999999999999",
    "1e-99999999999999999999",
    "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
};

/** What a reading came to, comparable with ==. */
struct Reading
{
    bool found;
    double value;
    std::size_t length;
    // Values match when both are NaN, since NaN never equals itself, or when they compare equal.
    // The signbit check then separates 0 from -0, which == treats as the same, so "-0" must read
    // as negative zero to pass.
    bool operator== (const Reading& other) const
    {
        const bool sameValue = (std::isnan (value) && std::isnan (other.value)) || value == other.value;
        return found == other.found && sameValue && std::signbit (value) == std::signbit (other.value) && length == other.length;
    }
};

// Googletest finds this overload by argument-dependent lookup and uses it to print a Reading in a
// failed expectation. "none " marks a text in which nothing was read.
void PrintTo (const Reading& r, std::ostream* os) { *os << (r.found ? "" : "none ") << r.value << " (" << r.length << " characters)"; }

// An empty result becomes {false, 0.0, 0}, the same shape readWithStrtod gives when strtod
// converts nothing, so two failed readings compare equal.
Reading readPrefix (const char* text)
{
    const auto number = readNumberPrefix (text);
    return number ? Reading{ true, number->value, number->length } : Reading{ false, 0.0, 0 };
}

// Signed zeros, values either side of %.6g's switch to exponent form (0.0001 against 0.00001,
// 123456 against 1234567), the smallest subnormal, the infinities and a NaN.
const double numbers[] = { 0.0, -0.0, 1.85, -18.061799739838872, 1e-7, 0.0001, 0.00001, 123456.0, 1234567.0, 9.999995, 0.015625, 1e300, 5e-324, -2.5, infinity, -infinity, std::numeric_limits<double>::quiet_NaN() };

} // namespace

// glibc's strtod and printf are the reference.
#if defined(__GLIBC__)
namespace
{
// strtod leaves `end` at `text` when no conversion is possible. Only then is the reading not
// found; otherwise the length is how far strtod got.
Reading readWithStrtod (const char* text)
{
    char* end = nullptr;
    const double value = std::strtod (text, &end);
    return end != text ? Reading{ true, value, static_cast<std::size_t> (end - text) } : Reading{ false, 0.0, 0 };
}

std::string printfShort (double x)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.6g", x);
    return buffer;
}
} // namespace

TEST (NumberText, ReadsWhatStrtodReadsInTheCLocale)
{
    // The reference holds only in the "C" locale, whose decimal point is '.'. A run left in
    // another locale would compare against different texts.
    ASSERT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
    for (const char* text : texts)
        EXPECT_EQ (readPrefix (text), readWithStrtod (text)) << '"' << text << '"';
}

TEST (NumberText, ShortFormIsPrintfsInTheCLocale)
{
    ASSERT_STREQ (std::setlocale (LC_ALL, nullptr), "C");
    for (const double x : numbers)
        EXPECT_EQ (formatShort (x), printfShort (x)) << x;
}
#endif

TEST (NumberText, TheSameInAGermanLocale)
{
    std::vector<Reading> readings;
    std::vector<std::string> written;
    for (const char* text : texts)
        readings.push_back (readPrefix (text));
    for (const double x : numbers)
        for (const int decimals : { 0, 2, 5, 20 })
            written.push_back (formatShort (x) + " " + formatFixed (x, decimals));

    // Readings and texts were collected above in the starting locale. Everything after this must
    // reproduce them, although a German locale's decimal separator is ','.
    const ScopedGermanLocale german;
    ASSERT_TRUE (german.isActive());
    EXPECT_EQ (formatFixed (1.85, 2), "1.85");
    EXPECT_EQ (readPrefix ("1.85"), (Reading{ true, 1.85, 4 }));
    for (size_t i = 0; i < std::size (texts); ++i)
        EXPECT_EQ (readPrefix (texts[i]), readings[i]) << '"' << texts[i] << '"';
    size_t k = 0;
    for (const double x : numbers)
        for (const int decimals : { 0, 2, 5, 20 })
            EXPECT_EQ (formatShort (x) + " " + formatFixed (x, decimals), written[k++]) << x << ", " << decimals;
}
