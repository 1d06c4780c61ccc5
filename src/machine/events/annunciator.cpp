#include "machine/events/annunciator.h"

#include "machine/events/describe.h"

namespace machine {

namespace {

std::string responding(Byte chip) { return "chip " + std::to_string(chip) + " responding"; }
std::string command_error(Byte chip) { return "chip " + std::to_string(chip) + " command error"; }
constexpr std::string_view serial_condition = "serial port 2";
constexpr std::string_view note_condition = "status note";
std::string switch_condition(Axis a) { return axis_name(a) + " switch"; }

}  // namespace

Annunciator::Annunciator(EventStream& events)
    : subscriptions_{
          // The status line tells a run's progress and its end; the alarm line only its trips.
          events.subscribe<RunStarted>([this](const RunStarted&, Duration) { line_.forget_information(); }),
          events.subscribe<RunEnded>([this](const RunEnded& e, Duration at) {
              // A run that ended by itself on a fault; the operator, the limit and the exit end runs normally.
              if (is_trip(e.reason)) line_.raise(Severity::Alarm, trip_alarm_words(e), at);
          }),
          events.subscribe<HomingTripped>([this](const HomingTripped& e, Duration at) {
              line_.raise(Severity::Alarm, homing_trip_words(e), at);
              homing_[hardware::chip_of(e.axis)] = {};  // its end says nothing more
              line_.clear(switch_condition(e.axis));
          }),
          events.subscribe<ChipHealthChanged>([this](const ChipHealthChanged& e, Duration at) { health(e, at); }),
          events.subscribe<SerialFaultChanged>([this](const SerialFaultChanged& e, Duration at) {
              if (!e.fault.empty()) {
                  line_.clear(serial_condition);  // a fault in other words is a new one
                  line_.raise(Severity::Warning, e.fault, at, std::string(serial_condition));
              } else if (line_.holds(serial_condition)) {
                  line_.clear(serial_condition);
                  line_.inform(serial_answers_again_words(), at);
              }
          }),
          events.subscribe<HomingPhaseChanged>([this](const HomingPhaseChanged& e, Duration at) { homing(e, at); }),
          events.subscribe<FilterLoaded>(
              [this](const FilterLoaded& e, Duration at) { line_.inform(loaded_words(e.axis, e.filter), at); }),
          events.subscribe<TrajectoryLoaded>(
              [this](const TrajectoryLoaded& e, Duration at) { line_.inform(loaded_words(e.axis, e.trajectory), at); }),
          // A tuning test's trip is an alarm as a run's is; gains put in use are confirmed.
          events.subscribe<TestEnded>([this](const TestEnded& e, Duration at) {
              if (e.how == TestEnd::Following_Error || e.how == TestEnd::Chip_Not_Responding)
                  line_.raise(Severity::Alarm, test_ended_line(e), at);
          }),
          events.subscribe<GainsUsed>([this](const GainsUsed& e, Duration at) { line_.inform(gains_used_line(e), at); }),
          events.subscribe<RecipeFiled>([this](const RecipeFiled& e, Duration at) {
              if (e.done()) line_.inform(recipe_words(e), at);
              else line_.raise(Severity::Warning, recipe_words(e), at);
          }),
      } {}

void Annunciator::health(const ChipHealthChanged& e, Duration at) {
    const hardware::ChipHealth &before = e.before, &now = e.health;
    if (before.responding && !now.responding)
        line_.raise(Severity::Alarm, not_responding_words(e.chip), at, responding(e.chip));
    if (!before.responding && now.responding) {
        line_.clear(responding(e.chip));
        line_.inform(responding_again_words(e.chip), at);
    }
    if (now.trajectory_timeouts > before.trajectory_timeouts)
        line_.raise(Severity::Warning, trajectory_timeouts_words(e.chip, now.trajectory_timeouts), at);
    if (now.command_error && !before.command_error)
        line_.raise(Severity::Warning, command_error_words(e.chip), at, command_error(e.chip));
    if (!now.command_error && before.command_error) line_.clear(command_error(e.chip));
}

void Annunciator::homing(const HomingPhaseChanged& e, Duration at) {
    Homing& h = homing_[hardware::chip_of(e.axis)];
    const HomingPhase before = h.phase;
    h.phase = e.phase;
    if (e.phase == HomingPhase::Seeking) h = {e.phase, true, at, e.seek_bound};
    // Start-up's return of the polish axis to 0 is no homing the operator asked for.
    if (!h.sought) return;
    switch (e.phase) {
    case HomingPhase::Seeking: line_.inform(seeking_words(e.axis, Duration{0}), at); break;
    case HomingPhase::Stopping: line_.inform(home_found_words(e.axis, e.home_position), at); break;
    case HomingPhase::Returning: line_.inform(returning_words(e.axis), at); break;
    case HomingPhase::Idle:
        line_.inform(before == HomingPhase::Returning ? homed_words(e.axis) : homing_cancelled_words(e.axis), at);
        h = {};
        break;
    }
    if (e.phase != HomingPhase::Seeking) line_.clear(switch_condition(e.axis));
}

void Annunciator::update(Duration now, const std::string& note) {
    for (const Axis a : {Axis::Main, Axis::Polish}) {
        const Homing& h = homing_[hardware::chip_of(a)];
        if (!h.sought || h.phase != HomingPhase::Seeking) continue;
        const Duration seeking = now - h.since;
        line_.inform(seeking_words(a, seeking), h.since);
        // The seek goes on as it is: what to do is the operator's decision.
        if (seeking > h.bound) line_.raise(Severity::Alarm, switch_not_seen_words(a, seeking), now, switch_condition(a));
    }
    if (note != note_) {
        line_.clear(note_condition);
        if (!note.empty()) line_.raise(Severity::Warning, note, now, std::string(note_condition));
        note_ = note;
    }
}

bool Annunciator::seeking() const {
    for (const Homing& h : homing_)
        if (h.sought && h.phase == HomingPhase::Seeking) return true;
    return false;
}

}  // namespace machine
