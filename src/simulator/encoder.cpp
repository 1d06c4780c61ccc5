#include "simulator/encoder.h"

namespace simulator {

namespace {

// floor() without the library call the baseline instruction set needs for it.
std::int64_t whole_counts(double position) {
    const auto truncated = static_cast<std::int64_t>(position);
    // Truncation is the floor already at or above zero (the usual side), without the compare.
    if (position >= 0) return truncated;
    return truncated - (static_cast<double>(truncated) > position);
}

}  // namespace

// The revolution is tracked by its two bounding index pulses, so a sample that
// stays within one revolution costs two comparisons.
bool Encoder::update(double position, bool lost) {
    const std::int64_t line = whole_counts(position);
    const std::int64_t moved = line - line_;
    line_ = line;
    if (moved == 0) return false;
    bool passed = false;
    std::int64_t pulse = 0;
    while (line >= next_index_) {
        passed = true;
        pulse = next_index_;
        index_ = next_index_;
        next_index_ += per_revolution_;
    }
    while (line < index_) {
        passed = true;
        pulse = index_;
        next_index_ = index_;
        index_ -= per_revolution_;
    }
    if (lost) return false;
    count_ = static_cast<std::int32_t>(count_ + moved);
    if (passed) pulse_count_ = static_cast<std::int32_t>(count_ - (line - pulse));
    return passed;
}

}  // namespace simulator
