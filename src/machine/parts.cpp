// The wiring of the parts: the hooks of the window model and the chips, and after
// every step what changed published and the status lines following.
#include "machine/describe.h"
#include "machine/parts.h"

namespace machine {

namespace {

bool timer_on(const Screens& screens, std::string_view name) {
    return screens.timer_enabled(Window::Traj_form, name).value_or(false);
}

}  // namespace

Parts::Parts(hardware::Bus& bus_, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view_,
             std::string card_)
    : bus(bus_),
      view(view_),
      chips(bus_),
      events(bus_),
      publisher(bus_, events),
      status_line(events, std::move(card_)),
      screens(view_, timers, serial),
      seek_watch(timers.make([this] { handle([&] { homing.seek_watch_tick(); }); })) {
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
                               s.Home_Position);
    }
}

void Parts::refresh_status() {
    publisher.check_health();
    publish_homing();
    // Without the operator window there is no serial control to ask: what it last said
    // about the port stands (its going is no sign that the port answers again).
    if (const platform::MSComm* comm = screens.serial_control()) publisher.check_serial(comm->fault());
    screens.set_status(current_status());
}

std::string Parts::current_status() const {
    const std::string line = status_line.text(bus.clock().now());
    return status_note.empty() ? line : line + " | " + status_note;
}

// The wait serves no handler, timer, serial event or input, so the order of
// events and the bus traffic stay as they are; only the windows are painted.
void Parts::show_stop_wait(Byte chip, platform::Duration waited) {
    screens.set_status(current_status() + " | " + stop_wait_words(chip, waited));
    view.paint_now();
}

}  // namespace machine
