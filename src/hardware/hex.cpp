#include "hardware/hex.h"

#include <array>
#include <cstdint>
#include <optional>

namespace hardware {

namespace {

constexpr std::uint8_t not_hex = 0xFF;

constexpr std::array<std::uint8_t, 256> digit_values = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(not_hex);
    for (std::size_t c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (std::size_t c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (std::size_t c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    return t;
}();

// The two upper-case digits of every byte.
constexpr std::array<std::array<char, 2>, 256> digit_pairs = [] {
    std::array<std::array<char, 2>, 256> t{};
    for (std::size_t b = 0; b < 256; ++b) t[b] = {hex_digits[b >> 4], hex_digits[b & 0xF]};
    return t;
}();

// Reads at most `limit` hex digits of `text` from `pos` onto `v`, stopping at the first other character.
std::uint32_t read_digits(std::string_view text, std::size_t pos, int limit, std::uint32_t v) {
    for (int n = 0; n < limit && pos < text.size(); ++n, ++pos) {
        const std::uint8_t d = hex_digit_value(text[pos]);
        if (d == not_hex) break;
        v = (v << 4) | d;
    }
    return v;
}

// Eight hex digits from `pos` as one number, when there are eight: independent
// lookups instead of a chain, as position reads and the self-test always give eight.
std::optional<std::uint32_t> eight_digits(std::string_view text, std::size_t pos) {
    if (text.size() - pos < 8) return std::nullopt;
    std::uint32_t v = 0;
    std::uint8_t invalid = 0;
#pragma GCC unroll 8
    for (std::size_t k = 0; k < 8; ++k) {
        const std::uint8_t d = hex_digit_value(text[pos + k]);
        invalid |= d & 0xF0;
        v |= static_cast<std::uint32_t>(d & 0x0F) << (28 - 4 * k);
    }
    if (invalid) return std::nullopt;
    return v;
}

// Up to 0xFFFF the value is a signed 16-bit number, above it a signed 32-bit one.
Long signed_value(std::uint32_t v) {
    if (v <= 0xFFFF) return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
    return static_cast<Long>(v);
}

}  // namespace

std::uint8_t hex_digit_value(char c) { return digit_values[static_cast<unsigned char>(c)]; }

Long hex_value(std::string_view text) {
    if (text.size() < 2 || text[0] != '&' || (text[1] != 'h' && text[1] != 'H')) return 0;
    const auto eight = eight_digits(text, 2);
    return signed_value(eight ? *eight : read_digits(text, 2, 8, 0));
}

int hex_word_digits(Long value, char* out) {
    // Unsigned arithmetic: the sum wraps instead of overflowing, and a negative sum
    // is then its 32-bit two's complement, as the text form shows it.
    const std::uint32_t sum = static_cast<std::uint32_t>(value) + 0x10000u;
    if (sum >= 0x1000) {
        const char* high = digit_pairs[(sum >> 8) & 0xFF].data();
        const char* low = digit_pairs[sum & 0xFF].data();
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
        return 4;
    }
    int length = 0;
    for (int shift = 8; shift > 0; shift -= 4)
        if (length > 0 || (sum >> shift) != 0) out[length++] = hex_digits[(sum >> shift) & 0xF];
    out[length++] = hex_digits[sum & 0xF];
    return length;
}

std::string Hex_Word(Long value) {
    char digits[4];
    const int length = hex_word_digits(value, digits);
    return std::string(digits, static_cast<std::size_t>(length));
}

// The plain conversion turns texts of a zero high word and a low word of 0x8000 or
// more negative; those are rebuilt with a 1 above the low word and taken back down.
Long Hex_To_Long(std::string_view text) {
    if (text.size() >= 7 && text.substr(0, 6) == "&h0000") {
        const std::uint8_t seventh = hex_digit_value(text[6]);
        if (seventh != not_hex && seventh > 7) {
            const std::uint32_t rebuilt = read_digits(text.substr(text.size() - 4), 0, 4, 1);
            return static_cast<Long>(static_cast<std::int64_t>(signed_value(rebuilt)) - 65536);
        }
    }
    return hex_value(text);
}

std::string hex_byte(Byte value) {
    const std::array<char, 2>& d = digit_pairs[value];
    return {d[0], d[1]};
}

}  // namespace hardware
