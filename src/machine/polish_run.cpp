// The polish-axis stroke run.
#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

namespace {

constexpr std::int64_t polish_error_limit = 1000;  // counts

}  // namespace

void Machine::Impl::Run_Polish_Click() { run_toggle(polish_stroke); }

void Machine::Impl::Run_Stroke_Polish_Timer() {
    State& s = state;
    const std::int64_t error = read_following_error(polish_stroke);
    if (run_check(error, polish_error_limit, false, bus.health(1).responding) == Run_Check::End_Run) {
        Run_Polish_Click();
        chips.Motor_Off(1);
        return;
    }
    caption("RP_Polish", Plain_Text(s.Real_Position_Polish));
    if (chips.Trajectory_Complete(1)) {
        s.Stroke_Target_Polish = -s.Stroke_Target_Polish;
        chips.Load_Trajectory(1, s.Acceleration_Polish, s.Velocity_Polish, s.Stroke_Target_Polish);
        chips.Start_Trajectory(1);
    }
}

}  // namespace machine
