#pragma once
// Round tick values for the monitor's axes: values on steps of 1, 2 or 5 times a power
// of ten, times since the start on steps a clock reader counts in (1, 2, 5, 10, 15, 30 s,
// 1, 2, 5, 10, 15, 30 min, 1, 2, 3, 6, 12 h), written as a clock: "0:05", "21:30", "1:05:00".
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace monitor {

using platform::Duration;

// A value range widened to whole steps, with at most `most` + 1 ticks on it.
struct Scale {
    std::int64_t lo, hi, step;
    std::vector<std::int64_t> ticks() const;
};
// The smallest round scale that holds [lo, hi] (an empty range gets one step around it).
Scale round_scale(std::int64_t lo, std::int64_t hi, int most);

// The smallest clock step that puts at most `most` ticks on `span`.
Duration time_step(Duration span, int most);
// The multiples of `step` in [from, to], none below zero.
std::vector<Duration> time_ticks(Duration from, Duration to, Duration step);
// "m:ss", "h:mm:ss", with tenths or thousandths when the step needs them.
std::string clock_text(Duration since_start, Duration step);
// How clock_text writes times up to `latest`: "m:ss", "h:mm:ss.s", ...
std::string clock_format(Duration latest, Duration step);

}  // namespace monitor
