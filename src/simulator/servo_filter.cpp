#include "simulator/servo_filter.h"

#include <algorithm>

#include "simulator/registers.h"

namespace simulator {

namespace {

constexpr std::int64_t integral_scale = 256;
// The 8-bit drive is the 16-bit result divided by 256, truncated towards zero:
// the top byte, but symmetric about zero drive, so that the small errors left
// at rest give no drive either way and the axis settles on a fixed point.
constexpr std::int64_t drive_scale = 256;
constexpr std::int64_t output_limit = 32767;

}  // namespace

void ServoFilter::clear() {
    sum_ = 0;
    derivative_ = 0;
    sampled_error_ = 0;
    last_error_ = 0;
    phase_ = 0;
    output_ = 0;
}

std::int32_t ServoFilter::error(std::int32_t desired, std::int32_t real) {
    return std::clamp(wrapped_difference(desired, real), -32768, 32767);
}

void ServoFilter::load(const FilterCoefficients& c) {
    c_ = c;
    sum_limit_ = c.ki == 0 ? 0 : integral_scale * c.il / c.ki;
}

std::int16_t ServoFilter::step(std::int32_t desired, std::int32_t real) {
    const std::int32_t e = error(desired, real);
    last_error_ = e;
    sum_ = std::clamp<std::int64_t>(sum_ + e, -sum_limit_, sum_limit_);
    if (++phase_ > c_.derivative_interval) {
        phase_ = 0;
        derivative_ = e - sampled_error_;
        sampled_error_ = e;
    }
    const std::int64_t u = std::int64_t{c_.kp} * e + std::int64_t{c_.ki} * sum_ / integral_scale +
                           std::int64_t{c_.kd} * derivative_;
    output_ = static_cast<std::int16_t>(std::clamp(u, -output_limit - 1, output_limit) / drive_scale);
    return output_;
}

bool ServoFilter::settled(std::int32_t desired, std::int32_t real) const {
    const std::int32_t e = error(desired, real);
    const bool sum_held = std::clamp<std::int64_t>(sum_ + e, -sum_limit_, sum_limit_) == sum_;
    return sum_held && derivative_ == 0 && sampled_error_ == e && last_error_ == e;
}

void ServoFilter::skip(std::int64_t samples) {
    // Mostly a sample at a time: a division is kept for the long skips.
    const std::int64_t period = c_.derivative_interval + 1;
    std::int64_t phase = phase_ + samples;
    if (phase >= period) phase = phase < 2 * period ? phase - period : phase % period;
    phase_ = static_cast<int>(phase);
}

}  // namespace simulator
