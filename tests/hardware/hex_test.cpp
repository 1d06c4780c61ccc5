#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "hardware/hex.h"
#include "hardware/self_test.h"

namespace {

using hardware::Hex_To_Long;
using hardware::Hex_Word;
using hardware::hex_value;
using hardware::Long;

TEST(HexWord, FourUpperCaseDigitsOfTheLowWord) {
    struct Case {
        Long value;
        const char* text;
    };
    const Case cases[] = {
        {0, "0000"}, {10, "000A"}, {65535, "FFFF"}, {0xBEEF, "BEEF"}, {4660, "1234"},
        // Outside 0 to 65535: the last four digits of value + 65536, or all when fewer.
        {65536, "0000"}, {0x12345, "2345"}, {-1, "FFFF"}, {-65536, "0"}, {-65535, "1"},
        {-65536 + 0xABC, "ABC"}, {-65537, "FFFF"}, {std::numeric_limits<Long>::max(), "FFFF"},
        {std::numeric_limits<Long>::min(), "0000"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex_Word(c.value), c.text) << c.value;
}

TEST(HexValue, PlainConversionRule) {
    struct Case {
        const char* text;
        Long value;
    };
    const Case cases[] = {
        {"&h0", 0}, {"&H7FFF", 32767}, {"&h8000", -32768}, {"&hFFFF", -1}, {"&h0000FFFF", -1},
        {"&h00008000", -32768}, {"&h10000", 65536}, {"&hFFFFFFFF", -1}, {"&h80000000", -2147483647 - 1},
        {"&h7fffffff", 2147483647}, {"&hbeef", -16657}, {"&h12345678", 0x12345678},
        // Digits end at the first other character, and after the eighth.
        {"&h12 34", 0x12}, {"&h1G", 1}, {"&h123456789", 0x12345678}, {"&hFFFFFFFFF", -1},
        {"&h00000000001", 0},
        // No digits, no prefix, or another prefix: 0.
        {"&h", 0}, {"&H", 0}, {"", 0}, {"&", 0}, {" &h12", 0}, {"12", 0}, {"0x12", 0}, {"&o17", 0},
        {"&x12", 0}, {"h12", 0}, {"&h-1", 0}, {"&h 12", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(hex_value(c.text), c.value) << '"' << c.text << '"';
}

TEST(HexToLong, EightDigitTextsGiveTheirTwosComplementValue) {
    struct Case {
        const char* text;
        Long value;
    };
    const Case cases[] = {
        {"&h00008000", 32768}, {"&h0000FFFF", 65535}, {"&h0000ffff", 65535}, {"&h00007FFF", 32767},
        {"&hFFFFFFFF", -1}, {"&hFFFF8000", -32768}, {"&h00010000", 65536}, {"&h80000000", -2147483647 - 1},
        {"&h7FFFFFFF", 2147483647}, {"&h00000000", 0}, {"&hFFFFFF38", -200}, {"&h0000D6D8", 55000},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex_To_Long(c.text), c.value) << c.text;
}

TEST(HexToLong, OtherTextsGiveDefinedValues) {
    struct Case {
        const char* text;
        Long value;
    };
    const Case cases[] = {
        // The positive rebuild needs "&h0000" exactly, lower-case h.
        {"&H0000FFFF", -1}, {"&h0000", 0}, {"&h00007", 7},
        // Seventh character 8 to F: "&h1" and the last four characters, minus 65536.
        {"&h00008", 8}, {"&h0000F", 15}, {"&h0000FFFFFF", 65535}, {"&h00009xyz", 0x19 - 65536},
        {"&h0000Azz", 0x10A - 65536},
        // Anything else follows the plain conversion.
        {"", 0}, {"&h", 0}, {"garbage", 0}, {"&h0000G", 0}, {"  &h0000FFFF", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex_To_Long(c.text), c.value) << '"' << c.text << '"';
}

// The bench window's self-test, over a sample of high words (the benchmark runs them all).
TEST(HexToLong, RoundTripOfWordPairs) {
    for (Long high : {0, 1, 0x7F, 0x80, 0xFF, 0x7FFF, 0x8000, 0xFFFF})
        for (Long low = 0; low <= 0xFFFF; ++low) {
            const Long expected = static_cast<Long>(static_cast<std::uint32_t>(high) << 16 | static_cast<std::uint32_t>(low));
            ASSERT_EQ(Hex_To_Long("&h" + Hex_Word(high) + Hex_Word(low)), expected) << high << ' ' << low;
        }
}

TEST(HexToLong, BenchSelfTestPassesEveryPair) { EXPECT_EQ(hardware::conversion_self_test(), std::nullopt); }

}  // namespace
