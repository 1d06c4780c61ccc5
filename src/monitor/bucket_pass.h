#pragma once
// One pass over the model's samples of one finest bucket, both axes side by side: the
// extremes of the positions and of the following errors, and the errors' sum of squares.
// Where the processor has the instructions for it (AVX2), two samples' positions are taken
// at once; the plain pass, one value at a time, is what that must match bit for bit.
#include <array>
#include <cstdint>
#include <span>

#include "platform/clock.h"
#include "simulator/card.h"

namespace monitor {

struct BucketPass {
    std::size_t count = 0;  // the samples taken
    std::array<std::int32_t, 4> low{}, high{};  // desired main, polish; real main, polish
    std::array<std::int64_t, 2> error_low{}, error_high{};  // real - desired, main and polish
    std::array<double, 2> error_squares{};  // summed in sample order
    bool operator==(const BucketPass&) const = default;
};

// The samples of `s` from the first on (that one always) that come before `end`.
BucketPass pass(std::span<const simulator::Card::Sample> s, platform::Duration end);
// The same on any processor.
BucketPass plain_pass(std::span<const simulator::Card::Sample> s, platform::Duration end);

}  // namespace monitor
