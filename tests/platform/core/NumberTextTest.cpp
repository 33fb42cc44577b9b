/*
 * Checks which texts ParseNumber turns into a number, for double, float, int and a 64-bit unsigned
 * type. The whole text must be a number that fits the target, and the return value says whether it
 * was. The floating-point table runs each text through double and float with the same expected
 * answer, while the later tests cover special values and range limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/core/NumberText.h"

namespace {

using platform::ParseNumber;

struct FloatCase {
    const char* text;
    bool accepted;
    double value;  // when accepted and finite
};

// What std::from_chars accepts, so that every compiler's build reads the same input scripts
// and command lines.
TEST(NumberText, FloatingPointAcceptsWhatFromCharsAccepts) {
    // Size limits differ by direction: 1e-400 is too small and is read as 0, while 1e400 is too
    // large and refused.
    const FloatCase cases[] = {
        {"0", true, 0},       {"1.5", true, 1.5},    {"-2.25", true, -2.25}, {".5", true, 0.5},
        {"5.", true, 5},      {"1e3", true, 1000},   {"1E-2", true, 0.01},   {"2.5e+1", true, 25},
        {"007", true, 7},     {"1e-400", true, 0},   {"", false, 0},         {"-", false, 0},
        {".", false, 0},      {"+1", false, 0},      {" 1", false, 0},       {"1 ", false, 0},
        {"1,5", false, 0},    {"0x10", false, 0},    {"1e", false, 0},       {"1e+", false, 0},
        {"e5", false, 0},     {"1.2.3", false, 0},   {"--1", false, 0},      {"1e400", false, 0},
        {"-1e400", false, 0}, {"infinit", false, 0}, {"nan(1)", false, 0},
    };
    for (const FloatCase& c : cases) {
        // 42 is a value no row expects, so it shows whether a refused text wrote anything.
        double d = 42;
        EXPECT_EQ(ParseNumber(c.text, d), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(d, c.value) << '"' << c.text << '"';
        } else {
            EXPECT_EQ(d, 42) << "a refused text leaves the value: " << c.text;
        }
        float f = 42;
        // 1e-400 and the like are in float's range too (as zero), so the same answers hold.
        EXPECT_EQ(ParseNumber(c.text, f), c.accepted) << '"' << c.text << '"';
        if (c.accepted) {
            EXPECT_FLOAT_EQ(f, static_cast<float>(c.value)) << '"' << c.text << '"';
        }
    }
}

TEST(NumberText, SpelledOutInfinityAndNanAreNumbersTheCallerMayRefuse) {
    for (const char* text : {"inf", "-INF", "Infinity", "nan", "NaN", "-nan"}) {
        // Starts finite, so the check below proves the parse stored the special value.
        double d = 0;
        ASSERT_TRUE(ParseNumber(text, d)) << text;
        EXPECT_FALSE(std::isfinite(d)) << text;
    }
}

TEST(NumberText, FloatOverflowIsRefusedWhereDoubleIsNot) {
    float f = 0;
    double d = 0;
    // The largest float is about 3.4e38.
    EXPECT_FALSE(ParseNumber("1e39", f));
    EXPECT_TRUE(ParseNumber("1e39", d));
    EXPECT_DOUBLE_EQ(d, 1e39);
}

TEST(NumberText, IntegersMustFitTheirType) {
    int i = 0;
    EXPECT_TRUE(ParseNumber("-2147483648", i));
    EXPECT_EQ(i, std::numeric_limits<int>::min());
    EXPECT_FALSE(ParseNumber("2147483648", i));
    EXPECT_FALSE(ParseNumber("1.0", i));
    EXPECT_FALSE(ParseNumber("", i));
    std::uint64_t u = 0;
    EXPECT_TRUE(ParseNumber("18446744073709551615", u));
    EXPECT_EQ(u, std::numeric_limits<std::uint64_t>::max());
    // A minus sign is refused for an unsigned target rather than wrapping to its maximum.
    EXPECT_FALSE(ParseNumber("-1", u));
}

}  // namespace
