#pragma once
// The chip keeps positions in 32-bit registers that wrap: sums and differences
// are taken modulo 2^32 and read back as two's complement, so an axis pushed
// past the end of the range comes back in at the other end, as on the card.
#include <cstdint>

namespace simulator {

constexpr std::int32_t wrapped_sum(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapped_difference(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace simulator
