#pragma once
// The history's own names: what the file keeps as codes, and how each reads.
#include <array>
#include <string_view>

#include "machine/events/events.h"

namespace history {

std::string_view axis_code(machine::Axis a);         // "main", "polish"
std::string_view reason_code(machine::RunEndReason r);  // "stroke-limit", ...
// The kind of ending a code stands for ("stroke limit", "following error"); unknown codes as they are.
std::string_view reason_label(std::string_view code);
// Whether a run that ended so tripped (the machine stopped it on a fault).
bool is_trip(std::string_view code);

enum class Unit { Count, Duration };
struct CounterName {
    std::string_view code;
    Unit unit;
    std::string_view label;
};
inline constexpr std::array counters{
    CounterName{"strokes", Unit::Count, "strokes"},
    CounterName{"main-motor", Unit::Duration, "main motor on"},
    CounterName{"polish-motor", Unit::Duration, "polish motor on"},
    CounterName{"valve-open", Unit::Duration, "abrasive valve open"},
    CounterName{"rotary-drive", Unit::Duration, "rotary drive on"},
};
const CounterName* counter_named(std::string_view code);

}  // namespace history
