// After every step: what changed is published, then the status lines follow.
#include "machine/impl.h"

namespace machine {

namespace {

bool timer_on(const Screens& screens, std::string_view name) {
    return screens.timer_enabled(Window::Traj_form, name).value_or(false);
}

}  // namespace

void Machine::Impl::publish_homing() {
    for (const AxisDescription* a : {&main_axis_description, &polish_axis_description}) {
        const AxisState& s = state.axes[a->chip];
        publisher.check_homing(a->axis,
                               homing_phase(s.Seek_Home_Flag, s.Return_Home_Flag, timer_on(screens, a->scan_timer)),
                               s.Home_Position, seek_bound(*a, s.Position));
    }
}

void Machine::Impl::refresh_status() {
    publisher.check_health();
    publish_homing();
    // Without the operator window there is no serial control to ask: what it last said
    // about the port stands (its going is no sign that the port answers again).
    if (const platform::MSComm* comm = screens.serial_control()) publisher.check_serial(comm->fault());
    screens.set_status(current_status());
    refresh_alarms();
}

void Machine::Impl::loaded(Byte chip, Load what) {
    const AxisState& s = state.axes[chip & 1];
    const Axis axis = chip == 0 ? Axis::Main : Axis::Polish;
    if (what != Load::Trajectory)
        events.publish(FilterLoaded{axis, {s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit}, clicked});
    if (what != Load::Filter) events.publish(TrajectoryLoaded{axis, {s.Acceleration, s.Velocity, s.Position}, clicked});
}

void Machine::Impl::refresh_alarms() {
    annunciator.update(bus.clock().now(), status_note);
    for (Message& m : annunciator.line().take_raised()) events.publish(AlarmRaised{std::move(m)});
    alarm_watch->set_enabled(annunciator.seeking() && !lifecycle.ended());
    screens.set_alarm(annunciator.line().shown(), annunciator.line().unacknowledged());
}

std::string Machine::Impl::current_status() const {
    const std::string line =
        status_line.text(bus.clock().now(), state.Stroke_Counter, std::int64_t{state.Run_Duration} + 1);
    return status_note.empty() ? line : line + " | " + status_note;
}

// The wait serves no handler, timer, serial event or input, so the order of
// events and the bus traffic stay as they are; only the windows are painted.
void Machine::Impl::show_stop_wait(Byte chip, platform::Duration waited) {
    screens.set_status(current_status() + " | " + StatusLine::stop_wait(chip, waited));
    view.paint_now();
}

}  // namespace machine
