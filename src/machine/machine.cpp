#include "machine/machine.h"

#include "machine/impl.h"
#include "machine/layout.h"

namespace machine {

Machine::Impl::Impl(hardware::Bus& bus_, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view_,
                    std::string card_)
    : bus(bus_), view(view_), card(std::move(card_)), chips(bus_), screens(view_, timers, serial) {
    screens.set_hooks({
        .load = [this](Window w) { Form_Load(w); },
        .tick = [this](Window w, std::string_view t) { handle([&] { on_tick(w, t); }); },
        .comm = [this] { handle([&] { MSComm1_OnComm(); }); },
    });
}

void Machine::Impl::caption(std::string_view control, const std::string& text) {
    screens.set_caption(Window::Traj_form, control, text);
}

void Machine::Impl::colour(std::string_view control, Colour c) { screens.set_colour(Window::Traj_form, control, c); }

platform::Timer& Machine::Impl::timer(std::string_view name) { return screens.timer(Window::Traj_form, name); }

Machine::Machine(hardware::Bus& bus, platform::Timers& timers, platform::ModemLinesFactory& serial, View& view,
                 std::string card)
    : impl_(std::make_unique<Impl>(bus, timers, serial, view, std::move(card))) {}

Machine::~Machine() = default;

void Machine::Main() { impl_->handle([&] { impl_->Main(); }); }

void Machine::Shut_Down() { impl_->handle([&] { impl_->Shut_Down(); }); }

bool Machine::ended() const { return impl_->ended; }

bool Machine::click(Window w, std::string_view control) {
    Impl& m = *impl_;
    if (m.ended || !m.screens.shown(w)) return false;
    const Action* a = action(w, control);
    if (!a) return false;
    m.handle([&] { a->run(m); });
    return true;
}

bool Machine::escape(Window w) {
    const layout::Control* c = layout::cancel_control(w);
    return c && click(w, c->name);
}

void Machine::close(Window w) { impl_->handle([&] { impl_->close(w); }); }

void Machine::show(Window w) { impl_->handle([&] { impl_->show(w); }); }

Screens& Machine::screens() { return impl_->screens; }

State& Machine::state() { return impl_->state; }

Machine::Impl& Machine::impl() { return *impl_; }

}  // namespace machine
