#pragma once
#include <optional>

#include "hardware/types.h"

namespace hardware {

struct ConversionMismatch {
    Long i, j, d;  // high word, low word, and what the text read back as
};

// The bench window's conversion check: for every high word i 0 to 255 and low
// word j 0 to 65535, in increasing order, "&h" + Hex_Word(i) + Hex_Word(j) must read
// back through Hex_To_Long as 65536 * i + j. Returns the first pair that does not.
std::optional<ConversionMismatch> conversion_self_test();

}  // namespace hardware
