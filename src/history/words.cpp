#include "history/words.h"

#include <algorithm>

#include "history/records.h"
#include "machine/events/describe.h"

namespace history {

namespace {

// The kinds of ending, for choosing among them; how each run ended is worded by the describer.
struct Reason {
    machine::RunEndReason reason;
    std::string_view code;
    std::string_view label;
};
constexpr std::array reasons{
    Reason{machine::RunEndReason::Stroke_Limit, "stroke-limit", "stroke limit"},
    Reason{machine::RunEndReason::Following_Error, "following-error", "following error"},
    Reason{machine::RunEndReason::Chip_Not_Responding, "chip-not-responding", "chip not responding"},
    Reason{machine::RunEndReason::Operator, "operator", "operator"},
    Reason{machine::RunEndReason::Window_Closed, "window-closed", "window closed"},
    Reason{machine::RunEndReason::Exit, "exit", "program ended"},
    Reason{machine::RunEndReason::Stroke_Deadline, "stroke-deadline", "stroke deadline"},
};

}  // namespace

std::string_view axis_code(machine::Axis a) { return a == machine::Axis::Main ? "main" : "polish"; }

std::string_view reason_code(machine::RunEndReason r) {
    return std::find_if(reasons.begin(), reasons.end(), [r](const Reason& x) { return x.reason == r; })->code;
}

std::string_view reason_label(std::string_view code) {
    if (code == reason::interrupted) return "interrupted";
    const auto it = std::find_if(reasons.begin(), reasons.end(), [code](const Reason& x) { return x.code == code; });
    return it == reasons.end() ? code : it->label;
}

bool is_trip(std::string_view code) {
    const auto it = std::find_if(reasons.begin(), reasons.end(), [code](const Reason& x) { return x.code == code; });
    return it != reasons.end() && machine::is_trip(it->reason);
}

const CounterName* counter_named(std::string_view code) {
    const auto it = std::find_if(counters.begin(), counters.end(), [code](const CounterName& c) { return c.code == code; });
    return it == counters.end() ? nullptr : &*it;
}

}  // namespace history
