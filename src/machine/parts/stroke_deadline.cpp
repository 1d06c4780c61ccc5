#include "machine/parts/stroke_deadline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace machine {

namespace {

constexpr double unit = 65536;  // the chip's fixed point
constexpr double sample_seconds = 512e-6;
constexpr double cap_seconds = 100 * 365.25 * 24 * 3600;

}  // namespace

platform::Duration profile_time(std::int64_t distance, std::int64_t velocity, std::int64_t acceleration) {
    const double d = static_cast<double>(std::llabs(distance));
    const double v = static_cast<double>(std::max<std::int64_t>(std::llabs(velocity), 1)) / unit;
    const double a = static_cast<double>(std::max<std::int64_t>(std::llabs(acceleration), 1)) / unit;
    // Accelerating to v and braking from it take v / a samples and cover v * v / a counts.
    const double samples = d >= v * v / a ? d / v + v / a : 2 * std::sqrt(d / a);
    const double seconds = std::min(samples * sample_seconds, cap_seconds);
    return std::chrono::duration_cast<platform::Duration>(std::chrono::duration<double>(seconds));
}

platform::Duration stroke_allowance(std::int64_t distance, std::int64_t velocity, std::int64_t acceleration) {
    return stroke_factor * profile_time(distance, velocity, acceleration) + stroke_margin;
}

}  // namespace machine
