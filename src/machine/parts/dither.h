#pragma once
// The dither of the main run's turning point: a Gaussian offset of 2640 counts
// (0.11 inch), drawn again until it is within 9600 counts.
#include "hardware/types.h"
#include "machine/window_model/window_controls.h"
#include "platform/random.h"

namespace machine {

inline constexpr hardware::Long dither_bound = 9600;  // counts, kept when the offset's size is at most this

// Draws an offset; every candidate is printed on `window`.
hardware::Long dither_offset(platform::Uniform& random, WindowControls& window);

}  // namespace machine
