#pragma once
#include <cstdint>

namespace simulator {

// The chip's PID filter coefficients as LFIL loads them.
struct FilterCoefficients {
    std::uint16_t kp = 0;
    std::uint16_t ki = 0;
    std::uint16_t kd = 0;
    std::uint16_t il = 0;
    std::uint8_t derivative_interval = 0;  // the derivative is taken every interval + 1 samples
};

// The digital PID filter, stepped once per sample:
//   u = kp e + ki S / 256 + kd D,   e = desired - real saturated to 16 bits,
// S the sum of errors held so that the integral term stays within +-il, D the
// difference of the errors taken every (interval + 1) samples. u saturates at
// 16 bits and drives an 8-bit output (u / 256), so one drive step is 256 filter units.
class ServoFilter {
public:
    void load(const FilterCoefficients& c);
    // Clears the filter's memory and output (reset, motor off).
    void clear();

    // One sample; returns the drive, -128 to 127.
    std::int16_t step(std::int32_t desired, std::int32_t real);
    std::int16_t output() const { return output_; }
    // The running sum of errors behind the integral term.
    std::int64_t sum() const { return sum_; }

    // True when another step with the same error would change nothing but the
    // derivative phase: the idle stretches the card may skip.
    bool settled(std::int32_t desired, std::int32_t real) const;
    // Advances the derivative phase over `samples` settled samples.
    void skip(std::int64_t samples);

private:
    static std::int32_t error(std::int32_t desired, std::int32_t real);

    FilterCoefficients c_;
    std::int64_t sum_limit_ = 0;  // the sum at which ki S / 256 reaches il
    std::int64_t sum_ = 0;
    std::int32_t derivative_ = 0;
    std::int32_t sampled_error_ = 0;
    std::int32_t last_error_ = 0;  // the error behind output_
    int phase_ = 0;
    std::int16_t output_ = 0;
};

}  // namespace simulator
