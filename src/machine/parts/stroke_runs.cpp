#include "machine/parts/stroke_runs.h"

#include "machine/state/decisions.h"
#include "machine/parts/dither.h"
#include "machine/window_model/readouts.h"
#include "machine/parts/stroke_deadline.h"

namespace machine {

namespace {

// Why a stroke tick ended its run.
RunEndReason end_reason(RunCheck check) {
    switch (check) {
    case RunCheck::Chip_Not_Responding: return RunEndReason::Chip_Not_Responding;
    case RunCheck::Following_Error: return RunEndReason::Following_Error;
    case RunCheck::Stroke_Limit: return RunEndReason::Stroke_Limit;
    case RunCheck::Go_On: break;
    }
    return RunEndReason::Operator;
}

RunSettings settings_of(const AxisState& s) {
    return {{s.Acceleration, s.Velocity, s.Position}, {s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit}};
}

}  // namespace

void StrokeRuns::stroke_tick(const AxisDescription& a) {
    State& s = c_.state;
    AxisState& own = axis_state(a);
    const std::int64_t error = read_following_error(a);
    const RunCheck check = run_check(error, a.error_limit, a.counts_strokes && s.Stroke_Counter > s.Run_Duration,
                                      c_.bus.health(a.chip).responding);
    if (check != RunCheck::Go_On) {
        end_run(a, end_reason(check), error);
        return;
    }
    caption(a.position_readout, plain_text(own.Real_Position));
    if (c_.chips.Trajectory_Complete(a.chip)) {
        if (a.counts_strokes) {
            ++s.Stroke_Counter;
            c_.events.publish(StrokeCounted{a.axis, s.Stroke_Counter});
            caption("Stroke_Counter_Readout", Number_Text(s.Stroke_Counter));
        }
        const Long d = a.dither_flag && s.*a.dither_flag == True ? dither_offset(c_.random, c_.window) : 0;
        const Long target = own.Stroke_Target;
        own.Stroke_Target = -target;
        c_.chips.Load_Trajectory(a.chip, own.Acceleration, own.Velocity, d - target);
        c_.chips.Start_Trajectory(a.chip);
        arm_stroke_deadline(a);
    } else if (stroke_overdue(a)) {
        end_run(a, RunEndReason::Stroke_Deadline, error);
        return;
    }
    if (a.doses_abrasive) c_.abrasive.arm();
}

// No trajectory is loaded on start: the first move is whatever the chip holds.
void StrokeRuns::run_toggle(const AxisDescription& a, RunEndReason reason, std::optional<std::int64_t> error) {
    c_.chips.Stop_Smoothly(a.chip);
    c_.chips.Reset_Interrupts(a.chip, 0);
    platform::Timer& t = c_.window.timer(a.stroke_timer);
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        c_.window.colour(a.run_button, Colour::Red);
        axis_state(a).Run_Flag = True;
        axis_state(a).Stroke_Target = axis_state(a).Position;
        c_.chips.Start_Trajectory(a.chip);
        stroke_due_[a.chip & 1].reset();
        c_.readings.run_started(a.axis);
        started_[a.chip & 1] = c_.bus.clock().now();
        const std::optional<std::int64_t> planned =
            a.counts_strokes ? std::optional(planned_strokes(c_.state)) : std::nullopt;
        c_.events.publish(RunStarted{a.axis, c_.state.Stroke_Counter, planned, settings_of(axis_state(a))});
    } else {
        c_.window.colour(a.run_button, Colour::Face);
        axis_state(a).Run_Flag = False;
        publish_run_end(a, reason, error);
    }
}

void StrokeRuns::end_run(const AxisDescription& a, RunEndReason reason, std::int64_t error) {
    run_toggle(a, reason, error);
    c_.chips.Motor_Off(a.chip);
    c_.end_homing(a.chip);
    if (a.end_switches_outputs_off) {
        c_.bus.Set_Abrasive("off");
        c_.rotary_drive_off();
    }
}

void StrokeRuns::publish_run_end(const AxisDescription& a, RunEndReason reason, std::optional<std::int64_t> error) {
    const std::int64_t peak = c_.readings.run_ended(a.axis);
    c_.events.publish(RunEnded{a.axis, reason, c_.state.Stroke_Counter, error, a.error_limit, started_[a.chip & 1], peak});
}

void StrokeRuns::runs_end(RunEndReason reason) {
    for (const AxisDescription* a : {&main_axis_description, &polish_axis_description})
        if (c_.window.timer_on(a->stroke_timer)) publish_run_end(*a, reason, std::nullopt);
}

std::int64_t StrokeRuns::read_following_error(const AxisDescription& a) {
    c_.show_statuses();
    AxisState& own = axis_state(a);
    own.Desired_Position = c_.chips.Read_Desired_Position(a.chip);
    own.Real_Position = c_.chips.Read_Real_Position(a.chip);
    c_.readings.read(a.axis, own.Desired_Position, own.Real_Position);
    const std::int64_t error = std::int64_t{own.Real_Position} - own.Desired_Position;
    caption(a.error_readout, plain_text(error));
    return error;
}

void StrokeRuns::arm_stroke_deadline(const AxisDescription& a) {
    const controller::Chips::Move& m = c_.chips.last_move(a.chip);
    const std::int64_t distance = std::int64_t{m.target} - axis_state(a).Real_Position;
    stroke_due_[a.chip & 1] = c_.bus.clock().now() + stroke_allowance(distance, m.velocity, m.acceleration);
}

bool StrokeRuns::stroke_overdue(const AxisDescription& a) {
    const std::optional<platform::Duration>& due = stroke_due_[a.chip & 1];
    if (!due) {
        arm_stroke_deadline(a);
        return false;
    }
    return c_.bus.clock().now() > *due;
}

void StrokeRuns::Set_Dither_Main_Flag_Click() {
    c_.state.Dither_Main_Flag = hardware::toggled(c_.state.Dither_Main_Flag);
    c_.window.colour("Set_Dither_Main_Flag", c_.state.Dither_Main_Flag == True ? Colour::Red : Colour::Face);
}

void StrokeRuns::stop_sequence(void (controller::Chips::*chip_operation)(Byte)) {
    runs_end(RunEndReason::Operator);
    for (const AxisDescription* a : {&main_axis_description, &polish_axis_description}) {
        c_.window.timer(a->stroke_timer).set_enabled(false);
        c_.window.colour(a->run_button, Colour::Face);
        (c_.chips.*chip_operation)(a->chip);
        c_.end_homing(a->chip);
    }
    c_.window.colour("Run_Rotary_Drive", Colour::Face);
    c_.bus.Set_Rotary_Drive("off");
}

}  // namespace machine
