#include "journal/journal.h"

#include "machine/alarm_words.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "machine/run_progress.h"

namespace journal {

namespace {

using machine::Axis;
using machine::HomingPhase;
using platform::Duration;

std::size_t index(Axis a) { return a == Axis::Main ? 0 : 1; }
std::string chip_name(std::size_t chip) { return "chip " + std::to_string(chip) + (chip == 0 ? " (main axis)" : " (polish axis)"); }

// "2:25:21.042"
std::string span(Duration d) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string reason(const machine::RunEnded& e) {
    switch (e.reason) {
    case machine::RunEndReason::Stroke_Limit: return "stroke limit reached";
    case machine::RunEndReason::Following_Error:
        return "following error " + std::to_string(e.following_error.value_or(0)) + " over the limit " +
               std::to_string(e.error_limit);
    case machine::RunEndReason::Chip_Not_Responding: return chip_name(index(e.axis)) + " not responding";
    case machine::RunEndReason::Operator: return "stopped by the operator";
    case machine::RunEndReason::Window_Closed: return "the operator window was closed";
    case machine::RunEndReason::Exit: return "exit";
    case machine::RunEndReason::Stroke_Deadline: return chip_name(index(e.axis)) + " did not complete its stroke";
    }
    return "ended";
}

}  // namespace

Journal::Journal(machine::Machine& machine, JournalFile& file, Stamp stamp, std::string mark)
    : machine_(machine), file_(file), stamp_(std::move(stamp)), mark_("[" + std::move(mark) + "] ") {
    if (!file_.ok()) machine_.set_status_note("journal off: " + file_.reason());
    machine::EventStream& events = machine.events();
    subscriptions_.push_back(events.subscribe<machine::RunStarted>([this](const machine::RunStarted& e, Duration at) {
        Run& r = runs_[index(e.axis)];
        r = {true, at, 0};
        write(at, run_started(e.axis));
    }));
    subscriptions_.push_back(events.subscribe<machine::PositionsRead>([this](const machine::PositionsRead& e, Duration) {
        Run& r = runs_[index(e.axis)];
        if (r.on) r.peak_error = std::max<std::int64_t>(r.peak_error, std::llabs(std::int64_t{e.real} - e.desired));
    }));
    subscriptions_.push_back(events.subscribe<machine::RunEnded>(
        [this](const machine::RunEnded& e, Duration at) { write(at, run_ended(e, at)); }));
    subscriptions_.push_back(
        events.subscribe<machine::HomingPhaseChanged>([this](const machine::HomingPhaseChanged& e, Duration at) {
            const std::string text = homing(e.axis, e.phase);
            homing_[index(e.axis)] = e.phase;
            if (!text.empty()) write(at, text);
        }));
    subscriptions_.push_back(
        events.subscribe<machine::HomingTripped>([this](const machine::HomingTripped& e, Duration at) {
            // Said here, with its reason; the homing's end that follows says nothing more.
            homing_[index(e.axis)] = HomingPhase::Idle;
            write(at, "homing ended: " + axis_name(e.axis) + ", " +
                          machine::trip_words(machine::RunEndReason::Following_Error, static_cast<machine::Byte>(index(e.axis)),
                                              e.following_error, e.error_limit));
        }));
    subscriptions_.push_back(
        events.subscribe<machine::ChipHealthChanged>([this](const machine::ChipHealthChanged& e, Duration at) {
            const std::string text = health(e.chip, e.health);
            health_[e.chip] = e.health;
            if (!text.empty()) write(at, text);
        }));
    subscriptions_.push_back(
        events.subscribe<machine::SerialFaultChanged>([this](const machine::SerialFaultChanged& e, Duration at) {
            // Its going is told as the warning it raises.
            if (e.fault.empty()) write(at, "serial port 2 answers again");
        }));
    subscriptions_.push_back(
        events.subscribe<machine::OutputSwitched>([this](const machine::OutputSwitched& e, Duration at) {
            // By hand only: the valve's own opening and closing during runs would bury everything else.
            if (machine_.clicked().empty() || exiting_) return;
            const bool valve = e.output == machine::Output::Abrasive_Valve;
            const std::string what = valve ? (e.on ? "abrasive valve opened" : "abrasive valve closed")
                                           : (e.on ? "rotary drive on" : "rotary drive off");
            write(at, what + " by hand (" + machine_.clicked() + ")");
        }));
    subscriptions_.push_back(events.subscribe<machine::FilterLoaded>([this](const machine::FilterLoaded& e, Duration at) {
        write(at, machine::loaded_words(e.axis, e.filter) + " (" + e.by + ")");
    }));
    subscriptions_.push_back(
        events.subscribe<machine::TrajectoryLoaded>([this](const machine::TrajectoryLoaded& e, Duration at) {
            write(at, machine::loaded_words(e.axis, e.trajectory) + " (" + e.by + ")");
        }));
    // Stamped when raised: the machine tells it once the handler that raised it is over.
    subscriptions_.push_back(events.subscribe<machine::AlarmRaised>([this](const machine::AlarmRaised& e, Duration) {
        write(e.alarm.at, std::string(machine::severity_word(e.alarm.severity)) + ": " + e.alarm.text);
    }));
    subscriptions_.push_back(
        events.subscribe<machine::AlarmAcknowledged>([this](const machine::AlarmAcknowledged& e, Duration at) {
            write(at, std::string(machine::severity_word(e.alarm.severity)) + " acknowledged (" + e.how + "): " +
                          e.alarm.text);
        }));
    subscriptions_.push_back(events.subscribe<machine::ExitBegun>(
        [this](const machine::ExitBegun& e, Duration at) {
            exiting_ = true;
            write(at, "exit: asked for by " + e.how);
        }));
}

void Journal::write(Duration at, const std::string& text) {
    if (!file_.ok()) return;
    if (!file_.append(stamp_(at) + " " + mark_ + text)) machine_.set_status_note("journal off: " + file_.reason());
}

std::string Journal::run_started(Axis axis) const {
    const machine::State& s = machine_.state();
    const bool main = axis == Axis::Main;
    const machine::AxisState& a = s.axes[index(axis)];
    const auto n = [](long long v) { return std::to_string(v); };
    std::string text = "run started: " + axis_name(axis) + ", ";
    text += main ? "stroke " + n(s.Stroke_Counter) + " of " + n(std::int64_t{s.Run_Duration} + 1) + " planned"
                 : "no stroke limit";
    text += "; trajectory acceleration " + n(a.Acceleration) + ", velocity " + n(a.Velocity) + ", position " +
            n(a.Position);
    text += "; filter kp " + n(a.Proportional) + ", ki " + n(a.Integral) + ", kd " + n(a.Derivative) + ", il " +
            n(a.ILimit) + ", derivative interval " + n(a.DClock);
    return text;
}

std::string Journal::run_ended(const machine::RunEnded& e, Duration at) {
    Run& r = runs_[index(e.axis)];
    std::string text = "run ended: " + axis_name(e.axis) + ", ";
    if (e.axis == Axis::Main) text += std::to_string(e.strokes) + " strokes, ";
    text += span(r.on ? at - r.started : Duration{0}) + ", peak following error " + std::to_string(r.peak_error) + ", " +
            reason(e);
    r.on = false;
    return text;
}

std::string Journal::homing(Axis axis, HomingPhase phase) const {
    const HomingPhase before = homing_[index(axis)];
    const machine::State& s = machine_.state();
    const std::string name = axis_name(axis);
    // Start-up's polish return begins with its stop, not with a seek.
    if (before == HomingPhase::Idle && phase != HomingPhase::Idle)
        return (phase == HomingPhase::Seeking ? "homing started: " : "return to home started: ") + name;
    if (phase == HomingPhase::Stopping && before == HomingPhase::Seeking)
        return "home found: " + name + " at " +
               std::to_string(s.axes[index(axis)].Home_Position);
    if (phase == HomingPhase::Idle && before == HomingPhase::Returning) return "homing finished: " + name;
    if (phase == HomingPhase::Idle && before != HomingPhase::Idle) return "homing cancelled: " + name;
    return {};
}

std::string Journal::health(std::size_t chip, const hardware::ChipHealth& now) const {
    const hardware::ChipHealth& before = health_[chip];
    const std::string name = chip_name(chip);
    // What went wrong is told as the alarm or warning it raises.
    if (!before.responding && now.responding) return name + " responding again";
    return {};
}

}  // namespace journal
