#pragma once
// How long a stroke of a run may take before its chip counts as having missed
// the completion (it lost it, or RESET INTERRUPTS cleared it between two ticks).
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace machine {

// The trapezoidal profile's time (triangular when the distance is too short to
// reach the velocity) for `distance` counts at `velocity` and `acceleration` in
// the chip's units (counts per sample and per sample squared, times 65536; each
// taken as at least 1); one sample is 512 us. Capped at a century.
platform::Duration profile_time(std::int64_t distance, std::int64_t velocity, std::int64_t acceleration);

inline constexpr int stroke_factor = 2;
inline constexpr platform::Duration stroke_margin = std::chrono::seconds(2);
// stroke_factor times the profile's time, plus stroke_margin (a tick's delay, settling).
platform::Duration stroke_allowance(std::int64_t distance, std::int64_t velocity, std::int64_t acceleration);

}  // namespace machine
