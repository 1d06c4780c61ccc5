#include "machine/window_model/readouts.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

using machine::Number_Text;
using machine::plain_text;

TEST(Number_Text, Formats) {
    struct Case {
        double x;
        const char* text;
    };
    // Large and small values stay free of exponents: past 15 significant digits the number is
    // rounded and filled with zeros, so ...345678 ends in ...346000.
    const Case cases[] = {
        {1610, " 1610"},
        {0.7, " .7"},
        {-2.3, "-2.3"},
        {0, " 0"},
        {-0.0, " 0"},
        {-7856, "-7856"},
        {0.2, " .2"},
        {-0.1, "-.1"},
        {1.2, " 1.2"},
        {262144, " 262144"},
        {100000, " 100000"},
        {1.0 / 3, " .333333333333333"},
        {2.0 / 3, " .666666666666667"},
        {0.1 + 0.2, " .3"},        // 15 significant digits hide the binary residue
        {1e-5, " .00001"},
        {123456789012345678.0, " 123456789012346000"},
        {2147483647, " 2147483647"},
        {-2147483648.0, "-2147483648"},
        {65.535, " 65.535"},
        {9.9999999999999999, " 10"},
    };
    for (const Case& c : cases) EXPECT_EQ(Number_Text(c.x), c.text) << c.x;
}

// A program-wide locale with a decimal comma must not leak into the readouts.
TEST(Number_Text, IgnoresTheLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = Number_Text(0.7);
    // Restored before the check, so the comma locale is gone by the time the result is compared.
    std::locale::global(before);
    EXPECT_EQ(text, " .7");
}

TEST(PlainText, DigitsWithAMinusSignOnly) {
    EXPECT_EQ(plain_text(0), "0");
    EXPECT_EQ(plain_text(55000), "55000");
    EXPECT_EQ(plain_text(-200), "-200");
    EXPECT_EQ(plain_text(-2147483648LL), "-2147483648");
    EXPECT_EQ(plain_text(4294967295LL), "4294967295");
}

}  // namespace
