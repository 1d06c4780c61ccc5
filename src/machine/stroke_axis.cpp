// What the main and polish stroke runs share: the run toggle and the opening
// of every tick (status of both chips, positions read, following error shown).
#include "machine/impl.h"
#include "machine/readouts.h"
#include "machine/stroke_deadline.h"

namespace machine {

// No trajectory is loaded on start: the first move is whatever the chip holds.
void Machine::Impl::run_toggle(const Axis_Description& a, RunEndReason reason, std::optional<std::int64_t> error) {
    // Both directions first stop the axis and clear its interrupts, so a new run starts with no
    // completion left over from an earlier move.
    chips.Stop_Smoothly(a.chip);
    chips.Reset_Interrupts(a.chip, 0);
    platform::Timer& t = timer(a.stroke_timer);
    // The timer's enabled state is the run's on/off switch: flipping it and then reading it back
    // tells a start from an end.
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        colour(a.run_button, Colour::Red);
        axis_state(a).Run_Flag = True;
        axis_state(a).Stroke_Target = axis_state(a).Position;
        chips.Start_Trajectory(a.chip);
        // An empty slot makes stroke_overdue arm a fresh deadline on a later tick, once a position
        // has been read; a deadline kept from an earlier run could already have passed.
        stroke_due[a.chip & 1].reset();
        events.publish(RunStarted{a.axis, state.Stroke_Counter});
    } else {
        colour(a.run_button, Colour::Face);
        axis_state(a).Run_Flag = False;
        publish_run_end(a, reason, error);
    }
}

void Machine::Impl::publish_run_end(const Axis_Description& a, RunEndReason reason, std::optional<std::int64_t> error) {
    events.publish(RunEnded{a.axis, reason, state.Stroke_Counter, error, a.error_limit});
}

void Machine::Impl::runs_end(RunEndReason reason) {
    // A timer whose state comes back empty counts as off, so no end is published for it.
    for (const Axis_Description* a : {&main_axis_description, &polish_axis_description})
        if (screens.timer_enabled(Window::Traj_form, a->stroke_timer).value_or(false)) publish_run_end(*a, reason, std::nullopt);
}

void Machine::Impl::arm_stroke_deadline(const Axis_Description& a) {
    const controller::Chips::Move& m = chips.last_move(a.chip);
    // Widened before subtracting, so two far apart positions cannot wrap; target -5000 from
    // position 4800 gives -9800.
    const std::int64_t distance = std::int64_t{m.target} - axis_state(a).Real_Position;
    stroke_due[a.chip & 1] = bus.clock().now() + stroke_allowance(distance, m.velocity, m.acceleration);
}

bool Machine::Impl::stroke_overdue(const Axis_Description& a) {
    const std::optional<platform::Duration>& due = stroke_due[a.chip & 1];
    if (!due) {
        arm_stroke_deadline(a);
        return false;
    }
    return bus.clock().now() > *due;
}

// Refreshes Real_Position, which arm_stroke_deadline measures from, so a tick must call this
// first. The error is real minus desired: 980 against 1000 gives -20.
std::int64_t Machine::Impl::read_following_error(const Axis_Description& a) {
    Status_Click();
    axis_state(a).Desired_Position = chips.Read_Desired_Position(a.chip);
    axis_state(a).Real_Position = chips.Read_Real_Position(a.chip);
    events.publish(PositionsRead{a.axis, axis_state(a).Desired_Position, axis_state(a).Real_Position});
    const std::int64_t error = std::int64_t{axis_state(a).Real_Position} - axis_state(a).Desired_Position;
    caption(a.error_readout, Plain_Text(error));
    return error;
}

}  // namespace machine
