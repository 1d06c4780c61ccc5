#pragma once
// The visible span of the plots as CSV: one row per history bucket of the level the
// plots are drawn from, the time of day and the time since the start, then the
// smallest and largest value of each signal in that bucket.
#include <functional>
#include <span>
#include <string>

#include "monitor/extremes.h"

namespace monitor {

struct NamedSignal {
    std::string name;  // a CSV column's stem: "main_error" gives main_error_min, main_error_max
    Signal signal;
};

struct ExportSpan {
    Duration from, to;  // the visible span
    Duration column;    // its pixel column, which chooses the history level
    Duration start;     // the program's start: the plots' zero
    std::function<std::string(Duration)> time_of_day;
};

std::string csv(std::span<const NamedSignal> named, const ExportSpan& span);

}  // namespace monitor
