#pragma once
// The program after start-up on the simulated card with the tuning bench open, for tests.
#include <chrono>
#include <memory>
#include <optional>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "monitor/model_signals.h"
#include "monitor/read_signals.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "tuning/bench.h"

namespace tuning_test {

using namespace std::chrono_literals;
using machine::TestKind;
using machine::Window;

class NullView final : public machine::View {
public:
    void created(Window) override {}
    void destroyed(Window) override {}
    void shown(Window) override {}
    void caption(Window, std::string_view, const std::string&) override {}
    void colour(Window, std::string_view, machine::Colour) override {}
    void repaint(Window, std::string_view) override {}
    void print(Window, const std::string&, bool) override {}
    void status(Window, const std::string& text) override { status_line = text; }
    void quit() override {}
    std::string status_line;
};

// The program after start-up on the simulated card; `seen` false: the bench takes the
// card for the interface card, whose samples it cannot see.
struct Benched {
    // On the machine `m`.
    explicit Benched(bool seen = true, const simulator::MachineParameters& m = simulator::machine_parameters)
        : card(clock, m) {
        machine.Main();
        machine.show(Window::Traj_form);
        if (seen) signals = std::make_unique<monitor::ModelSignals>(card);
        else signals = std::make_unique<monitor::ReadSignals>(machine.events());
        opened.emplace(machine, bus, clock, seen ? &card : nullptr, *signals,
                       [](platform::Duration) { return std::string("now"); });
    }
    platform::VirtualClock clock;
    simulator::Card card;
    hardware::Bus bus{card, clock};
    platform::VirtualTimers timers{clock};
    NullView view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    std::unique_ptr<monitor::SignalSource> signals;  // the bench's own
    std::optional<tuning::Bench> opened;             // as the window opens it, after start-up
    tuning::Bench& bench = *opened;

    void run_for(platform::Duration d) { timers.run_until(clock.now() + d); }
    // Runs the fields' test on the machine to its end.
    void on_machine() {
        ASSERT_EQ(bench.run_on_machine(), "");
        timers.run_until(clock.now() + 1h, [&] { return !bench.testing(); });
        ASSERT_FALSE(bench.testing());
    }
    const tuning::Capture& last() const { return bench.captures().back(); }
};

inline controller::Filter with_kp(controller::Filter f, hardware::Long kp) {
    f.kp = kp;
    return f;
}

}  // namespace tuning_test
