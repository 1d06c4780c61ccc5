#pragma once
// A test's captured response and the figures that measure it.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/clock.h"

namespace tuning {

using platform::Duration;

// One instant of a capture: time from the test's start, desired and real position.
struct Point {
    Duration t;
    std::int32_t desired;
    std::int32_t real;
};

// The move the figures measure: the test's last, from the end of the move before (or
// where the axis stood) to its target, from when it began to the end of the capture.
struct MeasuredMove {
    std::int64_t from;
    std::int64_t target;
    Duration begins{};  // from the test's start
};

struct Figures {
    std::int64_t peak_error = 0;  // the largest |real - desired| of the whole capture
    double rms_error = 0;         // root mean square of real - desired over the whole capture
    std::int64_t overshoot = 0;   // counts beyond the target, in the move's direction
    double overshoot_percent = 0;  // of the move's size
    std::optional<Duration> rise_time;      // from 10 % to 90 % of the move
    std::optional<Duration> settling_time;  // from the profile's end until real stays within the band
    double steady_state_error = 0;          // mean real - target over the last tenth of the move's points
    std::int64_t trip_margin = 0;           // the limit less the peak error
};

// Peak, RMS and trip margin span the whole capture; the rest the measured move's points.
// `band`: counts either side of the target; 0 takes 1 % of the move.
Figures figures(std::span<const Point> points, const MeasuredMove& move, std::int64_t limit, std::int64_t band = 0);

// The band `figures` settles to for this move.
std::int64_t settling_band(const MeasuredMove& move, std::int64_t band);

}  // namespace tuning
