#include "machine/decisions.h"

namespace machine {

Run_Check run_check(std::int64_t following_error, std::int64_t error_limit, bool over_stroke_limit,
                    bool chip_responding) {
    const std::int64_t magnitude = following_error < 0 ? -following_error : following_error;
    if (!chip_responding) return Run_Check::Chip_Not_Responding;
    if (magnitude > error_limit) return Run_Check::Following_Error;
    if (over_stroke_limit) return Run_Check::Stroke_Limit;
    return Run_Check::Go_On;
}

Homing_Phase homing_phase(Flag seek, Flag returning, bool scan_timer_on) {
    if (returning == hardware::True) return Homing_Phase::Returning;
    if (scan_timer_on) return Homing_Phase::Stopping;
    if (seek == hardware::True) return Homing_Phase::Seeking;
    return Homing_Phase::Idle;
}

Scan_Action scan_step(Homing_Phase phase, bool trajectory_complete) {
    if (!trajectory_complete) return Scan_Action::Wait;
    if (phase == Homing_Phase::Stopping) return Scan_Action::Start_Return;
    if (phase == Homing_Phase::Returning) return Scan_Action::Finish;
    return Scan_Action::Wait;
}

Valve_Tick abrasive_tick(Flag applied) {
    return applied == hardware::False ? Valve_Tick::Open : Valve_Tick::Close_And_Stop;
}

Arming arming(Long real_position, Flag during_run, Flag applied) {
    const bool clear = real_position > 0;
    // Uses the flag as it will be after clearing, so one call can both clear it and arm.
    const Flag applied_now = clear ? hardware::False : applied;
    return {clear, during_run == hardware::True && real_position > arming_threshold && applied_now == hardware::False};
}

// Both ends count: 0 and 65535 pass, -1 and 65536 are refused.
bool valid_timer_interval(std::int64_t ms) { return ms >= 0 && ms <= 65535; }

}  // namespace machine
