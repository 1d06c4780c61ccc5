#include "hardware/self_test.h"

#include <string_view>

#include "hardware/hex.h"

namespace hardware {

// One text buffer for the whole run: 16,777,216 conversions without an allocation.
std::optional<ConversionMismatch> conversion_self_test() {
    char text[10] = {'&', 'h'};
    for (Long i = 0; i <= 255; ++i) {
        char* const low = text + 2 + hex_word_digits(i, text + 2);
        for (Long j = 0; j <= 65535; ++j) {
            const auto length = static_cast<std::size_t>(low + hex_word_digits(j, low) - text);
            const Long d = Hex_To_Long(std::string_view(text, length));
            if (d != 65536 * i + j) return ConversionMismatch{i, j, d};
        }
    }
    return std::nullopt;
}

}  // namespace hardware
