#include "machine/events/describe.h"

#include <cstdio>

namespace machine {

using namespace std::chrono_literals;

namespace {

std::string n(long long v) { return std::to_string(v); }

// "2:25:21.042": the journal's spans, to the millisecond.
std::string span(Duration d) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

// "chip 0": the run's own chip, where the sentence names its axis already.
std::string chip_of_run(const RunEnded& e) { return "chip " + n(hardware::chip_of(e.axis)); }

std::string following_error_words(std::int64_t error, std::int64_t limit) {
    return "following error " + n(error) + " over the limit " + n(limit);
}

std::string whole_seconds(Duration d) { return n(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s"; }

std::string kind_words(TestKind kind) {
    switch (kind) {
    case TestKind::Step: return "step";
    case TestKind::Stroke: return "one stroke";
    case TestKind::Strokes: return "strokes";
    }
    return "test";
}

}  // namespace

std::string card_name(Card c) { return c == Card::Interface ? "Interface card" : "Simulated card"; }

std::string axis_word(Axis a) { return a == Axis::Main ? "main" : "polish"; }

std::string axis_name(Axis a) { return axis_word(a) + " axis"; }

std::string chip_name(Byte chip) { return "chip " + n(chip) + " (" + axis_name(hardware::axis_of(chip)) + ")"; }

namespace {

// A duration as its words tell it: in seconds (true) below a minute, else in minutes.
std::pair<bool, std::int64_t> rounded(Duration d) {
    if (d < 1min) return {true, std::chrono::round<std::chrono::seconds>(d).count()};
    return {false, std::chrono::round<std::chrono::minutes>(d).count()};
}

std::string rounded_words(std::pair<bool, std::int64_t> r) {
    const auto [seconds, count] = r;
    if (seconds) return n(count) + " s";
    if (count < 60) return n(count) + " min";
    const std::string h = n(count / 60) + " h";
    return count % 60 == 0 ? h : h + " " + n(count % 60) + " min";
}

}  // namespace

std::string duration_words(Duration d) { return rounded_words(rounded(d)); }

ProgressShown progress_shown(const RunProgress& p) {
    ProgressShown s{p.done, p.total, std::nullopt};
    if (p.left) s.left = rounded(*p.left);
    return s;
}

std::string progress_words(const RunProgress& p) {
    const ProgressShown s = progress_shown(p);
    std::string text = "run: " + n(s.done) + " of " + n(s.total) + " strokes";
    if (s.left) text += ", about " + rounded_words(*s.left) + " left";
    return text;
}

std::string end_reason(const RunEnded& e) {
    switch (e.reason) {
    case RunEndReason::Stroke_Limit: return "stroke limit";
    case RunEndReason::Following_Error: return following_error_words(e.following_error.value_or(0), e.error_limit);
    case RunEndReason::Chip_Not_Responding: return chip_of_run(e) + " not responding";
    case RunEndReason::Operator: return "stopped by the operator";
    case RunEndReason::Window_Closed: return "operator window closed";
    case RunEndReason::Exit: return "program ended";
    case RunEndReason::Stroke_Deadline: return chip_of_run(e) + " did not complete its stroke";
    }
    return "ended";
}

std::string run_end_words(const RunEnded& e, Duration at) {
    std::string text = "run ended at stroke " + n(e.strokes) + " (" + end_reason(e) + "), " + duration_words(at - e.started);
    if (e.reason != RunEndReason::Following_Error) text += ", peak following error " + n(e.peak_error);
    return text;
}

std::vector<std::string> health_words(Byte chip, const hardware::ChipHealth& h) {
    std::vector<std::string> parts;
    if (!h.responding) parts.push_back(not_responding_words(chip));
    if (h.trajectory_timeouts > 0) parts.push_back(trajectory_timeouts_words(chip, h.trajectory_timeouts));
    if (h.command_error) parts.push_back(command_error_words(chip));
    return parts;
}

std::string not_responding_words(Byte chip) { return chip_name(chip) + " not responding"; }
std::string responding_again_words(Byte chip) { return chip_name(chip) + " responding again"; }
std::string trajectory_timeouts_words(Byte chip, unsigned count) {
    return chip_name(chip) + ": " + n(count) +
           (count == 1 ? " wait for trajectory complete timed out" : " waits for trajectory complete timed out");
}
std::string command_error_words(Byte chip) { return chip_name(chip) + " reported a command error"; }
std::string serial_answers_again_words() { return "serial port 2 answers again"; }

bool is_trip(RunEndReason r) {
    return r == RunEndReason::Following_Error || r == RunEndReason::Chip_Not_Responding ||
           r == RunEndReason::Stroke_Deadline;
}

std::string polish_trip_words(const RunEnded& e) { return "polish run ended: " + end_reason(e); }

std::string homing_trip_words(const HomingTripped& e) {
    return axis_word(e.axis) + " homing ended: " + following_error_words(e.following_error, e.error_limit);
}

std::string trip_alarm_words(const RunEnded& e) {
    if (e.axis == Axis::Polish) return polish_trip_words(e);
    return "run ended at stroke " + n(e.strokes) + " (" + end_reason(e) + ")";
}

std::string loaded_words(Axis a, const controller::Filter& f) { return axis_word(a) + " filter loaded: " + filter_words(f); }
std::string loaded_words(Axis a, const controller::Trajectory& t) {
    return axis_word(a) + " trajectory loaded: " + trajectory_words(t);
}
std::string seeking_words(Axis a, Duration seeking) {
    return "homing " + axis_name(a) + ": seeking the switch, " + whole_seconds(seeking);
}
std::string home_found_words(Axis a, Long position) { return "home found: " + axis_name(a) + " at " + n(position); }
std::string returning_words(Axis a) { return "homing " + axis_name(a) + ": returning to 0"; }
std::string homed_words(Axis a) { return "homing finished: " + axis_name(a); }
std::string homing_cancelled_words(Axis a) { return "homing cancelled: " + axis_name(a); }
std::string switch_not_seen_words(Axis a, Duration seeking) {
    return "homing " + axis_name(a) + ": switch not seen after " + whole_seconds(seeking) +
           ": check the switch and its cable";
}

std::string stop_wait_words(Byte chip, Duration waited) {
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() / 100;
    return "waiting for " + chip_name(chip) + " to stop: " + n(tenths / 10) + "." + n(tenths % 10) + " s";
}

std::string filter_words(const controller::Filter& f) {
    return "kp " + n(f.kp) + ", ki " + n(f.ki) + ", kd " + n(f.kd) + ", il " + n(f.il) + ", derivative interval " +
           n(f.interval);
}

std::string trajectory_words(const controller::Trajectory& t) {
    return "acceleration " + n(t.acceleration) + ", velocity " + n(t.velocity) + ", position " + n(t.position);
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
    case TestEnd::Following_Error: return following_error_words(error.value_or(0), limit);
    case TestEnd::Chip_Not_Responding: return "chip " + n(hardware::chip_of(axis)) + " not responding";
    case TestEnd::Taken_Over: return "taken over by the operator's controls";
    }
    return "ended";
}

bool is_trip(TestEnd how) { return how == TestEnd::Following_Error || how == TestEnd::Chip_Not_Responding; }

std::string test_started_line(const TestStarted& e) {
    return "tuning test started: " + axis_name(e.axis) + ", " + kind_words(e.kind) + " from " + n(e.from) + "; filter " +
           filter_words(e.gains);
}

std::string test_ended_line(const TestEnded& e) {
    return "tuning test ended: " + axis_name(e.axis) + ", peak following error " + n(e.peak_error) + ", " +
           test_end_words(e.axis, e.how, e.following_error, e.error_limit);
}

std::string gains_used_line(const GainsUsed& e) {
    return "tuning gains in use: " + axis_name(e.axis) + ", " + filter_change_words(e.before, e.after);
}

std::string describe(const RunStarted& e) {
    std::string text = "run started: " + axis_name(e.axis) + ", ";
    text += e.planned ? "stroke " + n(e.strokes) + " of " + n(*e.planned) + " planned" : "no stroke limit";
    return text + "; trajectory " + trajectory_words(e.settings.trajectory) + "; filter " + filter_words(e.settings.filter);
}

std::string describe(const RunEnded& e, Duration at) {
    std::string text = "run ended: " + axis_name(e.axis) + ", ";
    if (e.axis == Axis::Main) text += n(e.strokes) + " strokes, ";
    return text + span(at - e.started) + ", peak following error " + n(e.peak_error) + ", " + end_reason(e);
}

std::string describe(const HomingPhaseChanged& e) {
    const std::string name = axis_name(e.axis);
    // Start-up's polish return begins with its stop, not with a seek.
    if (e.before == HomingPhase::Idle && e.phase != HomingPhase::Idle)
        return (e.phase == HomingPhase::Seeking ? "homing started: " : "return to home started: ") + name;
    if (e.phase == HomingPhase::Stopping && e.before == HomingPhase::Seeking) return home_found_words(e.axis, e.home_position);
    if (e.phase == HomingPhase::Idle && e.tripped) return {};
    if (e.phase == HomingPhase::Idle && e.before == HomingPhase::Returning) return homed_words(e.axis);
    if (e.phase == HomingPhase::Idle && e.before != HomingPhase::Idle) return homing_cancelled_words(e.axis);
    return {};
}

std::string describe(const HomingTripped& e) {
    return "homing ended: " + axis_name(e.axis) + ", " + following_error_words(e.following_error, e.error_limit);
}

std::string describe(const ChipHealthChanged& e) {
    return !e.before.responding && e.health.responding ? responding_again_words(e.chip) : std::string();
}

std::string describe(const SerialFaultChanged& e) { return e.fault.empty() ? serial_answers_again_words() : std::string(); }

std::string describe(const FilterLoaded& e) { return loaded_words(e.axis, e.filter) + " (" + e.by + ")"; }
std::string describe(const TrajectoryLoaded& e) { return loaded_words(e.axis, e.trajectory) + " (" + e.by + ")"; }

std::string describe(const AlarmRaised& e) { return std::string(severity_word(e.alarm.severity)) + ": " + e.alarm.text; }

std::string describe(const AlarmAcknowledged& e) {
    return std::string(severity_word(e.alarm.severity)) + " acknowledged (" + e.how + "): " + e.alarm.text;
}

std::string describe(const OutputSwitched& e) {
    if (e.by_hand.empty()) return {};
    const bool valve = e.output == Output::Abrasive_Valve;
    const std::string what = valve ? (e.on ? "abrasive valve opened" : "abrasive valve closed")
                                   : (e.on ? "rotary drive on" : "rotary drive off");
    return what + " by hand (" + e.by_hand + ")";
}

std::string describe(const TestStarted& e) { return test_started_line(e); }
std::string describe(const TestEnded& e) { return test_ended_line(e); }
std::string describe(const GainsUsed& e) { return gains_used_line(e); }

std::string describe(const ExitBegun& e) { return "exit: asked for by " + e.how; }

std::string program_started(std::string_view card, std::string_view version) {
    return "program started: " + std::string(card) + ", polisher " + std::string(version);
}

std::string in_force_words(const SettingsInForce& s) {
    const std::string text = s.recipe.empty() ? "built-in defaults" : "recipe: " + s.recipe;
    return s.changed ? text + " (changed)" : text;
}

std::string recipe_words(const RecipeFiled& f) {
    switch (f.act) {
    case RecipeAct::Opened: return "recipe opened: " + f.recipe + " (" + f.file + ")";
    case RecipeAct::Saved: return "recipe saved: " + f.recipe + " (" + f.file + ")";
    case RecipeAct::Not_Opened: return "recipe not opened: " + f.problem;
    case RecipeAct::Not_Saved: return "recipe not saved: " + f.problem;
    }
    return {};
}

std::string busy_words(bool homing) {
    return homing ? "stop the homing before opening a recipe" : "stop the run before opening a recipe";
}

std::string describe(const RecipeFiled& e) { return e.done() ? recipe_words(e) : std::string(); }

}  // namespace machine
