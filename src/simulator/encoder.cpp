#include "simulator/encoder.h"

#include <algorithm>
#include <cmath>

namespace simulator {

namespace {

std::int64_t revolution(std::int64_t line, std::int32_t per_revolution) {
    return line >= 0 ? line / per_revolution : -((-line - 1) / per_revolution) - 1;
}

}  // namespace

std::optional<std::int32_t> Encoder::update(double position, bool lost) {
    const auto line = static_cast<std::int64_t>(std::floor(position));
    const std::int64_t moved = line - line_;
    const std::int64_t before = line_;
    line_ = line;
    if (lost || moved == 0) return std::nullopt;
    count_ = static_cast<std::int32_t>(count_ + moved);
    const std::int64_t rev_before = revolution(before, per_revolution_);
    const std::int64_t rev_after = revolution(line, per_revolution_);
    if (rev_before == rev_after) return std::nullopt;
    // The pulse sits at the start of the later revolution of the two.
    const std::int64_t pulse = std::max(rev_before, rev_after) * per_revolution_;
    return static_cast<std::int32_t>(count_ - (line - pulse));
}

}  // namespace simulator
