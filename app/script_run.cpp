#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "runs.h"
#include "script/player.h"
#include "simulator/card.h"
#include "trace_file.h"
#include "windows/qt_view.h"

namespace app {

int run_script(const Options& o, int& argc, char** argv) {
    std::vector<std::string> errors;
    const auto script = script::load(o.script, errors);
    if (!script) {
        for (const std::string& e : errors) std::cerr << e << '\n';
        return 2;
    }
    platform::VirtualClock clock;
    simulator::Card card(clock);
    Traced_Port traced(card, o.trace);
    if (!traced.ok()) {
        std::cerr << "polisher: " << traced.error() << '\n';
        return 2;
    }

    // Headless unless asked to show, whatever platform the environment names.
    if (!o.show) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    hardware::Bus bus(traced.port(), clock);
    platform::VirtualTimers timers(clock);
    windows::QtView view;
    machine::Machine machine(bus, timers, card.serial(), view, "Simulated card");
    view.attach(machine);
    machine.Main();
    script::Session session{machine, clock, timers, card, o.show};
    return script::play(*script, session);
}

}  // namespace app
