#pragma once
#include <array>

#include "hardware/types.h"

namespace hardware {

// The machine's two axes, each on a chip of its own: the main stroke axis is
// chip 0, the polish axis chip 1. The chip number is also each axis's index
// into per-axis arrays.
enum class Axis : Byte { Main = 0, Polish = 1 };
inline constexpr std::array<Axis, 2> both_axes{Axis::Main, Axis::Polish};

constexpr Byte chip_of(Axis a) { return static_cast<Byte>(a); }
constexpr Axis axis_of(Byte chip) { return (chip & 1) == 0 ? Axis::Main : Axis::Polish; }

}  // namespace hardware
