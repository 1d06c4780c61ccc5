#include "machine/state/decisions.h"

namespace machine {

RunCheck run_check(std::int64_t following_error, std::int64_t error_limit, bool over_stroke_limit,
                    bool chip_responding) {
    const std::int64_t magnitude = following_error < 0 ? -following_error : following_error;
    if (!chip_responding) return RunCheck::Chip_Not_Responding;
    if (magnitude > error_limit) return RunCheck::Following_Error;
    if (over_stroke_limit) return RunCheck::Stroke_Limit;
    return RunCheck::Go_On;
}

HomingPhase homing_phase(Flag seek, Flag returning, bool scan_timer_on) {
    if (returning == hardware::True) return HomingPhase::Returning;
    if (scan_timer_on) return HomingPhase::Stopping;
    if (seek == hardware::True) return HomingPhase::Seeking;
    return HomingPhase::Idle;
}

ScanAction scan_step(HomingPhase phase, bool trajectory_complete) {
    if (!trajectory_complete) return ScanAction::Wait;
    if (phase == HomingPhase::Stopping) return ScanAction::Start_Return;
    if (phase == HomingPhase::Returning) return ScanAction::Finish;
    return ScanAction::Wait;
}

ValveTick abrasive_tick(Flag applied) {
    return applied == hardware::False ? ValveTick::Open : ValveTick::Close_And_Stop;
}

Arming arming(Long real_position, Flag during_run, Flag applied) {
    const bool clear = real_position > 0;
    const Flag applied_now = clear ? hardware::False : applied;
    return {clear, during_run == hardware::True && real_position > arming_threshold && applied_now == hardware::False};
}

bool valid_timer_interval(std::int64_t ms) { return ms >= 0 && ms <= 65535; }

}  // namespace machine
