#include "machine/machine.h"

#include "machine/parts.h"
#include "machine/window_model/layout.h"

namespace machine {

Machine::Machine(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
                 std::string card)
    : parts_(std::make_unique<Parts>(bus, timers, serial, view, std::move(card))) {}

// Defined here because deleting through the unique_ptr needs the complete Impl, which the header
// only declares.
Machine::~Machine() = default;

void Machine::Main() { parts_->handle([&] { parts_->lifecycle.Main(); }); }

void Machine::Shut_Down(std::string how) {
    parts_->handle([&] { parts_->lifecycle.Shut_Down(std::move(how)); });
}

bool Machine::acknowledge(const std::string& how) {
    Parts& m = *parts_;
    if (m.lifecycle.ended() || m.events.delivering()) return false;
    const std::optional<Message> a = m.annunciator.line().acknowledge();
    if (!a) return false;
    m.events.publish(AlarmAcknowledged{*a, how});
    m.refresh_alarms();
    return true;
}

const AlarmLine& Machine::alarm_line() const { return parts_->annunciator.line(); }

void Machine::set_status_note(std::string note) { parts_->status_note = std::move(note); }

void Machine::set_outside_alarm(const std::string& source, Severity severity, std::string text) {
    parts_->outside[source] = {severity, std::move(text), true};
}

bool Machine::ended() const { return parts_->lifecycle.ended(); }

bool Machine::click(Window w, std::string_view control) {
    Parts& m = *parts_;
    if (m.lifecycle.ended() || !m.screens.shown(w)) return false;
    if (const Action* a = action(w, control)) {
        m.clicked = std::string(name_of(w)) + "." + std::string(control);
        m.publisher.by_hand(m.clicked);
        m.handle([&] {
            if (m.tuning.running() && commands_chips(w, control)) m.tuning.take_over();
            a->run(m);
        });
        m.publisher.by_hand({});
        m.clicked.clear();
        return true;
    }
    if (const StepButton* b = step_button(w, control)) {
        m.handle([&] { m.settings.step_click(*b); });
        return true;
    }
    return false;
}

// Going through click keeps its checks for an ended program and a window not shown; a window
// without a cancel control gives false.
bool Machine::escape(Window w) {
    const layout::Control* c = layout::cancel_control(w);
    return c && click(w, c->name);
}

void Machine::close(Window w) {
    parts_->handle([&] { parts_->lifecycle.close(w); });
}

void Machine::show(Window w) { parts_->handle([&] { parts_->lifecycle.show(w); }); }

void Machine::after_each_handler(std::function<void()> f) { parts_->after_handler = std::move(f); }

Screens& Machine::screens() { return parts_->screens; }

EventStream& Machine::events() { return parts_->events; }

// What a subscriber needs comes with its event: asking the machine while one is told is a fault.
void Machine::not_while_told() const {
    if (parts_->events.delivering()) throw std::logic_error("an event subscriber asked the machine");
}

State& Machine::state() {
    not_while_told();
    return parts_->state;
}

const RunRecord& Machine::run(Axis axis) const {
    not_while_told();
    return parts_->status_line.run(axis);
}

Outputs Machine::outputs() const {
    not_while_told();
    return parts_->publisher.outputs();
}

Parts& testing::parts(Machine& m) { return *m.parts_; }

std::string Machine::start_test(const TestRequest& r) {
    std::string refusal = "the program has ended";
    parts_->handle([&] { refusal = parts_->tuning.start(r); });
    return refusal;
}

void Machine::stop_test() { parts_->handle([&] { parts_->tuning.stop(); }); }

bool Machine::testing() const { return parts_->tuning.running(); }

std::string Machine::use_gains(Byte chip, const controller::Filter& gains) {
    std::string refusal = "the program has ended";
    parts_->handle([&] { refusal = parts_->tuning.use_gains(chip, gains); });
    return refusal;
}

void Machine::read_test_positions_in_bursts(platform::Duration burst) { parts_->tuning.read_in_bursts(burst); }

const controller::Chips& Machine::chips() const { return parts_->chips; }

}  // namespace machine
