#pragma once
#include <cstdint>

namespace hardware {

using Byte = std::uint8_t;
using Long = std::int32_t;
// A 16-bit boolean: True is all bits set, and toggling is a bitwise complement.
using Flag = std::int16_t;
inline constexpr Flag True = -1;
inline constexpr Flag False = 0;

inline Flag toggled(Flag f) { return static_cast<Flag>(~f); }

}  // namespace hardware
