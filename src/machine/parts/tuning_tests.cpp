#include "machine/parts/tuning_tests.h"

#include <cstdlib>

#include "machine/state/axes.h"
#include "machine/events/describe.h"

namespace machine {

namespace {

const AxisDescription& description(Byte chip) { return chip == 0 ? main_axis_description : polish_axis_description; }

}  // namespace

TuningTests::TuningTests(Context c)
    : c_(std::move(c)),
      sequence_(c_.chips, c_.timers,
                {.run = c_.handle,
                 .started = [this] {
                     const TestRequest& r = sequence_.request();
                     c_.events.publish(TestStarted{description(r.chip).axis, r.kind, r.gains, sequence_.from()});
                 },
                 .read = [this](Long desired, Long real) {
                     c_.readings.read(description(sequence_.request().chip).axis, desired, real);
                 },
                 .ended = [this](TestEnd how, std::optional<std::int64_t> error) { ended(how, error); }}) {}

std::string TuningTests::start(TestRequest r) {
    for (const AxisDescription* d : {&main_axis_description, &polish_axis_description}) {
        if (c_.window.timer_on(d->stroke_timer)) return "the " + axis_name(d->axis) + " run is going";
        if (c_.state.axes[d->chip].Seek_Home_Flag == True) return "the " + axis_name(d->axis) + " is homing";
    }
    return sequence_.start(as_run(r, c_.state));
}

void TuningTests::ended(TestEnd how, std::optional<std::int64_t> error) {
    const AxisDescription& a = description(sequence_.request().chip);
    const TestSequence::Move& m = sequence_.move();
    c_.events.publish(
        TestEnded{a.axis, how, error, a.error_limit, std::llabs(sequence_.peak()), m.from, m.target, m.began});
    // As a run's trip does.
    if ((how == TestEnd::Following_Error || how == TestEnd::Chip_Not_Responding) && a.end_switches_outputs_off) {
        c_.bus.Set_Abrasive("off");
        c_.rotary_drive_off();
    }
}

std::string TuningTests::use_gains(Byte chip, const controller::Filter& g) {
    if (running()) return "a test is running";
    AxisState& s = c_.state.axes[chip & 1];
    const controller::Filter before{s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit};
    s.DClock = g.interval;
    s.Proportional = g.kp;
    s.Integral = g.ki;
    s.Derivative = g.kd;
    s.ILimit = g.il;
    c_.settings.Update_PID_Filter_Captions();
    c_.axis_commands.load_own_filter(chip);
    c_.events.publish(GainsUsed{description(chip).axis, before, g});
    return {};
}

TestRequest as_run(TestRequest r, const State& s) {
    const AxisDescription& a = description(r.chip);
    const AxisState& own = s.axes[a.chip];
    r.trajectory = {own.Acceleration, own.Velocity, own.Position};
    r.error_limit = a.error_limit;
    return r;
}

bool commands_chips(Window w, std::string_view control) {
    switch (w) {
    case Window::Traj_form:
        return control != "PidForm" && control != "Command1" && !control.starts_with("mnu");
    case Window::xtestform: return control != "Command2";
    case Window::PID_form: return control.starts_with("Update_PID_Filter");
    default: return false;
    }
}

}  // namespace machine
