#pragma once
#include <cstdint>

namespace simulator {

// A quadrature encoder (counts x 4) with one index pulse per revolution, at every
// whole multiple of `counts_per_revolution` of the load's position. A lost
// encoder stops counting and gives no index pulses; counting resumes from where
// it stopped when it comes back.
class Encoder {
public:
    explicit Encoder(std::int32_t counts_per_revolution)
        : per_revolution_(counts_per_revolution), next_index_(counts_per_revolution) {}

    // Follows the load to `position`; true when it passed an index pulse, whose count is then pulse_count().
    bool update(double position, bool lost);

    std::int32_t count() const { return count_; }
    std::int32_t pulse_count() const { return pulse_count_; }

private:
    std::int32_t per_revolution_;
    std::int64_t line_ = 0;  // whole counts of the load's position when last followed
    std::int64_t index_ = 0;  // the index pulse at or below line_; the next one up is index_ + per_revolution_
    std::int64_t next_index_;
    std::int32_t count_ = 0;
    std::int32_t pulse_count_ = 0;
};

}  // namespace simulator
