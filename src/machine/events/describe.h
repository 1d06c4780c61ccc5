#pragma once
// Every fact the machine reports to a person, worded once: the status line, the
// journal, the monitor and every later subscriber take their words from here, so
// that no fact is told two ways. The status line says how things stand; the
// journal tells each event as it happens, with the same words for the same facts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hardware/axis.h"
#include "hardware/bus.h"
#include "machine/events/events.h"
#include "machine/events/run_progress.h"
#include "platform/clock.h"

namespace machine {

using platform::Duration;

// The card in use: "Simulated card", "Interface card".
enum class Card { Simulated, Interface };
std::string card_name(Card c);
// "main axis", "polish axis"
std::string axis_name(Axis a);
// "main", "polish", as in "main homing ended"
std::string axis_word(Axis a);
// "chip 0 (main axis)"
std::string chip_name(Byte chip);

// "2 h 25 min", "21 min", "45 s": to the nearest minute from one minute up, else to the second.
std::string duration_words(Duration d);
// "run: 233 of 1611 strokes, about 1 h 52 min left"
std::string progress_words(const RunProgress& p);
// What those words are made from, rounded as they round it: equal for two progresses that read alike.
struct ProgressShown {
    std::int64_t done, total;
    std::optional<std::pair<bool, std::int64_t>> left;  // in seconds (true) or minutes, if told
    bool operator==(const ProgressShown&) const = default;
};
ProgressShown progress_shown(const RunProgress& p);
// Why a run ended: "stroke limit", "following error 8123 over the limit 8000",
// "chip 0 not responding", "stopped by the operator", "operator window closed",
// "program ended", "chip 0 did not complete its stroke".
std::string end_reason(const RunEnded& e);

// The status line's parts.
// How the main run ended (`at` the time it ended): "run ended at stroke 1611 (stroke limit),
// 2 h 25 min, peak following error 505"; a trip by the following error names its error instead.
std::string run_end_words(const RunEnded& e, Duration at);
// What has gone wrong with a chip, one part each: "chip 0 (main axis) not responding",
// "chip 0 (main axis): 2 waits for trajectory complete timed out", "chip 0 (main axis)
// reported a command error".
std::vector<std::string> health_words(Byte chip, const hardware::ChipHealth& h);
// Whether a run that ended so tripped (its following error, its chip silent, a stroke missed).
bool is_trip(RunEndReason r);
// A polish run's trip, in the main run's words: "polish run ended: following error -1034 over the
// limit 1000", "polish run ended: chip 1 did not complete its stroke".
std::string polish_trip_words(const RunEnded& e);
// "main homing ended: following error 8123 over the limit 8000"
std::string homing_trip_words(const HomingTripped& e);
// "chip 0 (main axis) not responding", "chip 0 (main axis) responding again"
std::string not_responding_words(Byte chip);
std::string responding_again_words(Byte chip);
// "chip 0 (main axis): 2 waits for trajectory complete timed out"
std::string trajectory_timeouts_words(Byte chip, unsigned count);
// "chip 0 (main axis) reported a command error"
std::string command_error_words(Byte chip);
// "serial port 2 answers again"
std::string serial_answers_again_words();
// "waiting for chip 1 (polish axis) to stop: 1.2 s" (tenths cut, whatever the locale)
std::string stop_wait_words(Byte chip, Duration waited);

// The alarm line's words.
// A run's trip: "run ended at stroke 8 (following error -9179 over the limit 8000)", and a polish
// run's as the status line says it.
std::string trip_alarm_words(const RunEnded& e);
// "main filter loaded: kp 20, ki 4, kd 30, il 2000, derivative interval 25"
std::string loaded_words(Axis a, const controller::Filter& f);
// "main trajectory loaded: acceleration 300, velocity 1000000, position 55000"
std::string loaded_words(Axis a, const controller::Trajectory& t);
// "homing main axis: seeking the switch, 12 s"
std::string seeking_words(Axis a, Duration seeking);
// "home found: main axis at 193"
std::string home_found_words(Axis a, Long position);
// "homing main axis: returning to 0"
std::string returning_words(Axis a);
// "homing finished: main axis"
std::string homed_words(Axis a);
// "homing cancelled: main axis"
std::string homing_cancelled_words(Axis a);
// "homing main axis: switch not seen after 31 s: check the switch and its cable"
std::string switch_not_seen_words(Axis a, Duration seeking);

// The tuning bench's facts.
// "kp 20, ki 4, kd 30, il 2000, derivative interval 25"
std::string filter_words(const controller::Filter& f);
// "acceleration 300, velocity 1000000, position 55000"
std::string trajectory_words(const controller::Trajectory& t);
// "kp 20 to 10, ki 4, kd 30, il 2000, derivative interval 25": each value that changed with its old one.
std::string filter_change_words(const controller::Filter& before, const controller::Filter& after);
// "step of 2400 counts", "1 stroke", "3 strokes"
std::string test_words(TestKind kind, Long step, int strokes);
// "finished", "stopped by the operator", "following error 8123 over the limit 8000", ...
std::string test_end_words(Axis axis, TestEnd how, std::optional<std::int64_t> error, std::int64_t limit);
// Whether a test that ended so tripped (its following error, its chip silent).
bool is_trip(TestEnd how);
// The status line's and the journal's lines.
std::string test_started_line(const TestStarted& e);
std::string test_ended_line(const TestEnded& e);
std::string gains_used_line(const GainsUsed& e);

// The journal's lines, one per event; empty for an event the journal does not tell.
// "run started: main axis, stroke 0 of 1611 planned; trajectory acceleration 300, ..."
std::string describe(const RunStarted& e);
// "run ended: main axis, 12 strokes, 0:01:05.200, peak following error 505, stroke limit"
std::string describe(const RunEnded& e, Duration at);
// "homing started: main axis", "home found: main axis at 30083", "homing finished: ...", "homing cancelled: ...";
// nothing for the end of a homing that tripped (its trip says it)
std::string describe(const HomingPhaseChanged& e);
// "homing ended: main axis, following error 8123 over the limit 8000"
std::string describe(const HomingTripped& e);
// "chip 0 (main axis) responding again"; what went wrong is told as the alarm or warning it raises
std::string describe(const ChipHealthChanged& e);
// "serial port 2 answers again"; its going is told as the warning it raises
std::string describe(const SerialFaultChanged& e);
// "main filter loaded: kp 20, ... (PID_form.Update_PID_Filter_Main)"
std::string describe(const FilterLoaded& e);
std::string describe(const TrajectoryLoaded& e);
// "alarm: chip 0 (main axis) not responding", "warning: ..."
std::string describe(const AlarmRaised& e);
// "warning acknowledged (Ctrl+K in Traj_form): chip 0 (main axis) reported a command error"
std::string describe(const AlarmAcknowledged& e);
// "rotary drive on by hand (Traj_form.Run_Rotary_Drive)"; only what was switched by hand
std::string describe(const OutputSwitched& e);
// The tuning bench's lines, as test_started_line and the others say them.
std::string describe(const TestStarted& e);
std::string describe(const TestEnded& e);
std::string describe(const GainsUsed& e);
// "exit: asked for by Traj_form.Exit"
std::string describe(const ExitBegun& e);
// "program started: Simulated card, polisher 1.0.0"
std::string program_started(std::string_view card, std::string_view version);

// Recipes. The status line's part: "recipe: 12-inch bar", "recipe: 12-inch bar (changed)",
// "built-in defaults", "built-in defaults (changed)".
std::string in_force_words(const SettingsInForce& s);
// "recipe opened: 12-inch bar (/home/op/.config/polisher/recipes/12-inch bar.recipe)",
// "recipe saved: ...", "recipe not opened: <problem>", "recipe not saved: <problem>"
std::string recipe_words(const RecipeFiled& f);
// Why no recipe is opened while the machine is busy: "stop the run before opening a recipe".
std::string busy_words(bool homing);
// The journal's line for a recipe opened or saved; one that could not be is the alarm line's warning.
std::string describe(const RecipeFiled& e);

}  // namespace machine
