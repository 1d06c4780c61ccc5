#include "machine/test_words.h"

namespace machine {

namespace {

std::string n(long long v) { return std::to_string(v); }

std::string kind_words(TestKind kind) {
    switch (kind) {
    case TestKind::Step: return "step";
    case TestKind::Stroke: return "one stroke";
    case TestKind::Strokes: return "strokes";
    }
    return "test";
}

}  // namespace

std::string axis_words(Axis axis) { return axis == Axis::Main ? "main axis" : "polish axis"; }

std::string filter_words(const controller::Filter& f) {
    return "kp " + n(f.kp) + ", ki " + n(f.ki) + ", kd " + n(f.kd) + ", il " + n(f.il) + ", derivative interval " +
           n(f.interval);
}

std::string filter_change_words(const controller::Filter& b, const controller::Filter& a) {
    const auto one = [](const char* name, long long before, long long after) {
        return std::string(name) + " " + (before == after ? n(after) : n(before) + " to " + n(after));
    };
    return one("kp", b.kp, a.kp) + ", " + one("ki", b.ki, a.ki) + ", " + one("kd", b.kd, a.kd) + ", " +
           one("il", b.il, a.il) + ", " + one("derivative interval", b.interval, a.interval);
}

std::string test_words(TestKind kind, Long step, int strokes) {
    if (kind == TestKind::Step) return "step of " + n(step) + " counts";
    if (kind == TestKind::Stroke) return "1 stroke";
    return n(strokes) + (strokes == 1 ? " stroke" : " strokes");
}

std::string test_end_words(Axis axis, TestEnd how, std::optional<std::int64_t> error, std::int64_t limit) {
    switch (how) {
    case TestEnd::Finished: return "finished";
    case TestEnd::Stopped: return "stopped by the operator";
    case TestEnd::Following_Error:
        return "following error " + n(error.value_or(0)) + " over the limit " + n(limit);
    case TestEnd::Chip_Not_Responding: return std::string("chip ") + (axis == Axis::Main ? "0" : "1") + " not responding";
    case TestEnd::Taken_Over: return "taken over by the operator's controls";
    }
    return "ended";
}

std::string test_started_line(const TestStarted& e) {
    return "tuning test started: " + axis_words(e.axis) + ", " + kind_words(e.kind) + " from " + n(e.from) + "; filter " +
           filter_words(e.gains);
}

std::string test_ended_line(const TestEnded& e) {
    return "tuning test ended: " + axis_words(e.axis) + ", peak following error " + n(e.peak_error) + ", " +
           test_end_words(e.axis, e.how, e.following_error, e.error_limit);
}

std::string gains_used_line(const GainsUsed& e) {
    return "tuning gains in use: " + axis_words(e.axis) + ", " + filter_change_words(e.before, e.after);
}

}  // namespace machine
