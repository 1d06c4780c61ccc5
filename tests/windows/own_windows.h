#pragma once
// The program on the simulated card and a virtual clock with the windows of its own
// beside the operator windows, the monitor and the tuning bench, each reached as the
// program reaches it; after start-up, the operator window shown.
#include <string>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "monitor/model_signals.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "windows/monitor_window.h"
#include "windows/qt_view.h"
#include "windows/tuning_window.h"

namespace windows_test {

struct OwnWindows {
    // `start`: the clock's reading when the program starts (a real clock counts from the PC's boot).
    explicit OwnWindows(platform::Duration start = {}) : clock(reading(start)) { set_up(); }
    platform::VirtualClock clock;
    simulator::Card card{clock};
    hardware::Bus bus{card, clock};
    platform::VirtualTimers timers{clock};
    windows::QtView view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    monitor::ModelSignals signal_source{card};
    windows::MonitorWindow monitor{machine, clock, signal_source, true};
    monitor::ModelSignals tuning_signals{card};
    windows::TuningWindow tuning{machine, bus, clock, &card, tuning_signals,
                                 [](platform::Duration) { return std::string("now"); }};

    void run_for(platform::Duration d) { timers.run_until(clock.now() + d); }

private:
    static platform::VirtualClock reading(platform::Duration t) {
        platform::VirtualClock c;
        c.advance_to(t);
        return c;
    }
    void set_up() {
        view.attach(machine);
        view.set_monitor_opener([this] { monitor.open(); });
        view.set_tuning_opener([this] { tuning.open(); });
        monitor.set_tuning_opener([this] { tuning.open(); });
        machine.Main();
        machine.show(machine::Window::Traj_form);
    }
};

}  // namespace windows_test
