#pragma once
// The next-state decisions of the automatic sequences, kept apart from their
// bus effects so that each can be checked as a plain table.
#include <cstdint>

#include "hardware/types.h"

namespace machine {

using hardware::Flag;
using hardware::Long;

// A stroke tick, once the positions are read: the run goes on, or ends for the
// first of these that holds: a silent chip, the following error, the stroke limit.
enum class RunCheck { Go_On, Chip_Not_Responding, Following_Error, Stroke_Limit };
// `over_stroke_limit`: the main run's stroke count is past its limit (the polish run has none).
RunCheck run_check(std::int64_t following_error, std::int64_t error_limit, bool over_stroke_limit,
                    bool chip_responding);

// Homing of one axis:
//
//   Idle --seek button--> Seeking --switch event--> Stopping --complete--> Returning --complete--> Idle
//     ^                      |                       (port closed, scan timer on)      (normal trajectory
//     +-----seek button------+                                                          loaded, port open)
//
// The scan timer drives Stopping and Returning; it also runs once after the
// operator window is made for the polish axis, with no seek requested.
enum class HomingPhase { Idle, Seeking, Stopping, Returning };
HomingPhase homing_phase(Flag seek, Flag returning, bool scan_timer_on);
// One step of a scan tick, given the phase and that step's own trajectory-complete reading.
enum class ScanAction { Wait, Start_Return, Finish };
ScanAction scan_step(HomingPhase phase, bool trajectory_complete);

// The abrasive application timer: Stopped (disabled), Armed (applied flag false:
// the next tick opens the valve), Open (applied flag true: the next tick closes
// it and stops the timer).
enum class ValveTick { Open, Close_And_Stop };
ValveTick abrasive_tick(Flag applied);
// The arming step at the end of a passing main stroke tick.
struct Arming {
    bool clear_applied;  // the axis is on the positive side
    bool enable_timer;   // automatic application wanted and the axis beyond the threshold
};
inline constexpr Long arming_threshold = 33000;  // counts; strictly above
Arming arming(Long real_position, Flag during_run, Flag applied);
// An edit of the application time, refused (false) when the result is not a timer interval.
bool valid_timer_interval(std::int64_t ms);

}  // namespace machine
