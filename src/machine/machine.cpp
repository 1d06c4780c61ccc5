#include "machine/machine.h"

#include "machine/impl.h"
#include "machine/layout.h"

namespace machine {

Machine::Impl::Impl(hardware::Bus& bus_, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view_,
                    std::string card_)
    : bus(bus_),
      view(view_),
      chips(bus_),
      screens(view_, timers, serial),
      events(bus_),
      publisher(bus_, events),
      status_line(events, std::move(card_)),
      seek_watch(timers.make([this] { handle([&] { homing.seek_watch_tick(); }); })),
      annunciator(events),
      alarm_watch(timers.make([this] { handle([] {}); })) {
    alarm_watch->set_interval(1000);
    screens.set_hooks({
        .load = [this](Window w) { lifecycle.Form_Load(w); },
        .tick = [this](Tick t) { handle([&] { on_tick(t); }); },
        .comm = [this] { handle([&] { homing.MSComm1_OnComm(); }); },
    });
    chips.on_stop_wait = [this](Byte chip, platform::Duration waited) { show_stop_wait(chip, waited); };
}

Machine::Machine(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
                 std::string card)
    : impl_(std::make_unique<Impl>(bus, timers, serial, view, std::move(card))) {}

Machine::~Machine() = default;

void Machine::Main() { impl_->handle([&] { impl_->lifecycle.Main(); }); }

void Machine::Shut_Down(std::string how) {
    impl_->lifecycle.exit_cause = std::move(how);
    impl_->handle([&] { impl_->lifecycle.Shut_Down(); });
}

bool Machine::acknowledge(const std::string& how) {
    Impl& m = *impl_;
    if (m.lifecycle.ended() || m.events.delivering()) return false;
    const std::optional<Message> a = m.annunciator.line().acknowledge();
    if (!a) return false;
    m.events.publish(AlarmAcknowledged{*a, how});
    m.refresh_alarms();
    return true;
}

const AlarmLine& Machine::alarm_line() const { return impl_->annunciator.line(); }

void Machine::set_status_note(std::string note) { impl_->status_note = std::move(note); }

const std::string& Machine::clicked() const { return impl_->clicked; }

bool Machine::ended() const { return impl_->lifecycle.ended(); }

bool Machine::click(Window w, std::string_view control) {
    Impl& m = *impl_;
    if (m.lifecycle.ended() || !m.screens.shown(w)) return false;
    m.lifecycle.exit_cause = std::string(name_of(w)) + "." + std::string(control);
    if (const Action* a = action(w, control)) {
        m.clicked = m.lifecycle.exit_cause;
        m.handle([&] { a->run(m); });
        m.clicked.clear();
        return true;
    }
    if (const StepButton* b = step_button(w, control)) {
        m.handle([&] { m.settings.step_click(*b); });
        return true;
    }
    return false;
}

bool Machine::escape(Window w) {
    const layout::Control* c = layout::cancel_control(w);
    return c && click(w, c->name);
}

void Machine::close(Window w) {
    impl_->lifecycle.exit_cause = "closing " + std::string(name_of(w));
    impl_->handle([&] { impl_->lifecycle.close(w); });
}

void Machine::show(Window w) { impl_->handle([&] { impl_->lifecycle.show(w); }); }

void Machine::after_each_handler(std::function<void()> f) { impl_->after_handler = std::move(f); }

Screens& Machine::screens() { return impl_->screens; }

EventStream& Machine::events() { return impl_->events; }

State& Machine::state() { return impl_->state; }
const RunRecord& Machine::main_run() const { return impl_->status_line.main_run(); }

Machine::Impl& Machine::impl() { return *impl_; }

}  // namespace machine
