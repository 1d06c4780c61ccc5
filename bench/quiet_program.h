#pragma once
// The program without its windows: the machine on the simulated card and the
// virtual clock, started, behind a view that shows nothing. For figures and benchmarks.
#include "hardware/bus.h"
#include "machine/machine.h"
#include "machine/window_model/view.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"

namespace bench {

struct QuietView final : machine::View {
    void created(machine::Window) override {}
    void destroyed(machine::Window) override {}
    void shown(machine::Window) override {}
    void caption(machine::Window, std::string_view, const std::string&) override {}
    void colour(machine::Window, std::string_view, machine::Colour) override {}
    void repaint(machine::Window, std::string_view) override {}
    void print(machine::Window, const std::string&, bool) override {}
    void status(machine::Window, const std::string&) override {}
    void quit() override {}
};

struct Program {
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    simulator::Card card;
    hardware::Bus bus{card, clock};
    QuietView view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    explicit Program(const simulator::MachineParameters& m = simulator::machine_parameters) : card(clock, m) {
        machine.Main();
    }
};

}  // namespace bench
