// The polish-axis stroke run.
#include "machine/decisions.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

// The same toggle starts and stops the run; the reason passed matters for the stop.
void Machine::Impl::Run_Polish_Click() { run_toggle(polish_axis_description, RunEndReason::Operator); }

void Machine::Impl::Run_Stroke_Polish_Timer() {
    State& s = state;
    const std::int64_t error = read_following_error(polish_axis_description);
    // Health is looked at after the error has been read, so a failure noted during that read
    // counts in this tick. The false means that no stroke count ends a polish run.
    if (const Run_Check check = run_check(error, polish_axis_description.error_limit, false, bus.health(1).responding);
        check != Run_Check::Go_On) {
        end_polish_run(end_reason(check), error);
        return;
    }
    caption("RP_Polish", Plain_Text(s.polish_axis().Real_Position));
    if (chips.Trajectory_Complete(1)) {
        // The flipped target is stored as well as loaded, so strokes alternate: 5000, then -5000,
        // then 5000 again.
        s.polish_axis().Stroke_Target = -s.polish_axis().Stroke_Target;
        chips.Load_Trajectory(1, s.polish_axis().Acceleration, s.polish_axis().Velocity, s.polish_axis().Stroke_Target);
        chips.Start_Trajectory(1);
        // Armed anew for each stroke, since the overdue check would otherwise still measure the
        // previous one.
        arm_stroke_deadline(polish_axis_description);
    } else if (stroke_overdue(polish_axis_description)) {
        end_polish_run(RunEndReason::Stroke_Deadline, error);
    }
}

void Machine::Impl::end_polish_run(RunEndReason reason, std::int64_t error) {
    run_toggle(polish_axis_description, reason, error);
    chips.Motor_Off(1);
}

}  // namespace machine
