#include "machine/alarm_words.h"

#include "machine/run_progress.h"

namespace machine {

namespace {

std::string n(long long v) { return std::to_string(v); }
std::string chip_name(Byte chip) { return "chip " + n(chip) + (chip == 0 ? " (main axis)" : " (polish axis)"); }
std::string whole_seconds(Duration d) { return n(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s"; }
std::string axis_word(Axis a) { return a == Axis::Main ? "main" : "polish"; }

}  // namespace

std::string axis_name(Axis a) { return a == Axis::Main ? "main axis" : "polish axis"; }

std::string run_end_words(const RunEnded& e, Duration) {
    const Byte chip = e.axis == Axis::Main ? 0 : 1;
    const std::string how = trip_words(e.reason, chip, e.following_error.value_or(0), e.error_limit);
    if (e.axis == Axis::Polish) return trip_line("polish run", how);
    return "run ended at stroke " + n(e.strokes) + " (" + how + ")";
}
std::string homing_trip_words(const HomingTripped& e) {
    return trip_line(e.axis == Axis::Main ? "main homing" : "polish homing",
                     trip_words(RunEndReason::Following_Error, e.axis == Axis::Main ? 0 : 1, e.following_error,
                                e.error_limit));
}
std::string not_responding_words(Byte chip) { return chip_name(chip) + " not responding"; }
std::string responding_again_words(Byte chip) { return chip_name(chip) + " responding again"; }
std::string trajectory_timeouts_words(Byte chip, unsigned count) {
    return chip_name(chip) + ": " + n(count) +
           (count == 1 ? " wait for trajectory complete timed out" : " waits for trajectory complete timed out");
}
std::string command_error_words(Byte chip) { return chip_name(chip) + " reported a command error"; }
std::string serial_answers_again_words() { return "serial port 2 answers again"; }

std::string loaded_words(Axis a, const controller::Filter& f) {
    return axis_word(a) + " filter loaded: kp " + n(f.kp) + ", ki " + n(f.ki) + ", kd " + n(f.kd) + ", il " + n(f.il) +
           ", derivative interval " + n(f.interval);
}
std::string loaded_words(Axis a, const controller::Trajectory& t) {
    return axis_word(a) + " trajectory loaded: acceleration " + n(t.acceleration) + ", velocity " + n(t.velocity) +
           ", position " + n(t.position);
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

}  // namespace machine
