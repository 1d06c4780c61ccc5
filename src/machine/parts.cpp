// The wiring of the parts: the hooks of the window model and the chips, and after
// every step what changed published and the status lines following.
#include "machine/events/describe.h"
#include "machine/parts.h"

namespace machine {

namespace {

bool timer_on(const Screens& screens, std::string_view name) {
    return screens.timer_enabled(Window::Traj_form, name).value_or(false);
}

}  // namespace

Parts::Parts(hardware::Bus& bus_, platform::Timers& timers_, platform::ModemLinesFactory& serial, View& view_,
             std::string card_)
    : bus(bus_),
      timers(timers_),
      view(view_),
      chips(bus_),
      events(bus_),
      publisher(bus_, events),
      status_line(events, std::move(card_)),
      screens(view_, timers_, serial),
      seek_watch(timers.make([this] { handle([&] { homing.seek_watch_tick(); }); })),
      annunciator(events),
      alarm_watch(timers.make([this] { handle([] {}); })) {
    alarm_watch->set_interval(1000);
    screens.set_hooks({
        .load = [this](Window w) { lifecycle.Form_Load(w); },
        .tick = [this](const TimerDesign& t) {
            handle([&] {
                if (t.tick) t.tick(*this);
            });
        },
        .comm = [this] { handle([&] { homing.MSComm1_OnComm(); }); },
    });
    chips.on_stop_wait = [this](Byte chip, platform::Duration waited) { show_stop_wait(chip, waited); };
}

void Parts::publish_homing() {
    for (const AxisDescription* a : {&main_axis_description, &polish_axis_description}) {
        const AxisState& s = state.axes[a->chip];
        publisher.check_homing(a->axis, homing_phase(s.Seek_Home_Flag, s.Return_Home_Flag, timer_on(screens, a->scan_timer)),
                               s.Home_Position, seek_bound(*a, s.Position));
    }
}

void Parts::refresh_status() {
    in_force.check(state, settings.defaults_runs());
    publisher.check_health();
    publish_homing();
    // Without the operator window there is no serial control to ask: what it last said
    // about the port stands (its going is no sign that the port answers again).
    if (const platform::MSComm* comm = screens.serial_control()) publisher.check_serial(comm->fault());
    screens.set_status(current_status());
    refresh_alarms();
}

void Parts::loaded(Byte chip, Load what) {
    const AxisState& s = state.axes[chip & 1];
    const Axis axis = hardware::axis_of(chip);
    if (what != Load::Trajectory)
        events.publish(FilterLoaded{axis, {s.DClock, s.Proportional, s.Integral, s.Derivative, s.ILimit}, clicked});
    if (what != Load::Filter) events.publish(TrajectoryLoaded{axis, {s.Acceleration, s.Velocity, s.Position}, clicked});
}

void Parts::refresh_alarms() {
    annunciator.update(bus.clock().now(), status_note);
    for (auto& [source, o] : outside) {
        if (!o.changed) continue;
        o.changed = false;
        const std::string condition = "outside: " + source;
        annunciator.line().clear(condition);
        if (!o.text.empty()) annunciator.line().raise(o.severity, o.text, bus.clock().now(), condition);
    }
    for (Message& m : annunciator.line().take_raised()) events.publish(AlarmRaised{std::move(m)});
    alarm_watch->set_enabled(annunciator.seeking() && !lifecycle.ended());
    screens.set_alarm(annunciator.line().shown(), annunciator.line().unacknowledged());
}

std::string Parts::current_status() const {
    std::string text = status_line.text(bus.clock().now());
    if (const std::string recipe = recipe_status.text(); !recipe.empty()) text += " | " + recipe;
    if (!status_note.empty()) text += " | " + status_note;
    return text;
}

// The wait serves no handler, timer, serial event or input, so the order of
// events and the bus traffic stay as they are; only the windows are painted.
void Parts::show_stop_wait(Byte chip, platform::Duration waited) {
    screens.set_status(current_status() + " | " + stop_wait_words(chip, waited));
    view.paint_now();
}

}  // namespace machine
