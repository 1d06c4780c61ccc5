#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "hardware/types.h"

namespace hardware {

// Hexadecimal text conversions used by the position reads and the bench self-test.

// The upper-case digits, the one table every hex text in the program is written from.
inline constexpr char hex_digits[] = "0123456789ABCDEF";
// The value of one digit (either case), or 0xFF for any other character.
std::uint8_t hex_digit_value(char c);

// The last four upper-case digits of value + 65536 (all of them when fewer):
// "0000" to "FFFF" for 0 to 65535.
std::string Hex_Word(Long value);
// Hex_Word's digits written to `out` (room for 4) without building a string; returns how many.
int hex_word_digits(Long value, char* out);
// Two upper-case digits: "00" to "FF".
std::string hex_byte(Byte value);

// The signed 32-bit value of "&h" and eight hex digits; texts whose high word is
// zero are taken as positive although the plain conversion makes them negative.
Long Hex_To_Long(std::string_view text);

// The plain conversion of "&h"/"&H" followed by up to eight hex digits (either case),
// read up to the first other character: a value up to 0xFFFF is taken as signed
// 16-bit ("&hFFFF" and "&h0000FFFF" give -1), a larger one as signed 32-bit.
// A text without the prefix or without digits gives 0; digits past the eighth are ignored.
Long hex_value(std::string_view text);

}  // namespace hardware
