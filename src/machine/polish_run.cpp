// The polish-axis stroke run.
#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

namespace {

constexpr std::int64_t polish_error_limit = 1000;  // counts

}  // namespace

void Machine::Impl::Run_Polish_Click() {
    chips.Stop_Smoothly(1);
    chips.Reset_Interrupts(1, 0);
    platform::Timer& t = timer("Run_Stroke_Polish");
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        colour("Run_Polish", Colour::Red);
        state.Run_Polish_Flag = True;
        state.Stroke_Target_Polish = state.Position_Polish;
        chips.Start_Trajectory(1);
    } else {
        colour("Run_Polish", Colour::Face);
        state.Run_Polish_Flag = False;
    }
}

void Machine::Impl::Run_Stroke_Polish_Timer() {
    State& s = state;
    Status_Click();
    s.Desired_Position_Polish = chips.Read_Desired_Position(1);
    s.Real_Position_Polish = chips.Read_Real_Position(1);
    const std::int64_t error = std::int64_t{s.Real_Position_Polish} - s.Desired_Position_Polish;
    caption("Polish_Error", Plain_Text(error));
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
