#include <QApplication>
#include <iostream>
#include <memory>
#include <optional>

#include "hardware/bus.h"
#include "hardware/linux_port.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/linux_modem_lines.h"
#include "platform/qt_timers.h"
#include "runs.h"
#include "simulator/card.h"
#include "trace_file.h"
#include "windows/qt_view.h"

namespace app {

int run_operator(const Options& o, int& argc, char** argv) {
    platform::RealClock clock;
    std::unique_ptr<simulator::Card> card;
    std::unique_ptr<hardware::LinuxPort> card_ports;
    std::optional<platform::LinuxModemLinesFactory> serial_ports;
    if (o.hardware) {
        std::string reason;
        card_ports = hardware::LinuxPort::open(reason);
        if (!card_ports) {
            std::cerr << "polisher: " << reason << '\n';
            return 1;
        }
        serial_ports.emplace(o.serial);
    } else {
        card = std::make_unique<simulator::Card>(clock);
    }
    hardware::Port& ports = o.hardware ? static_cast<hardware::Port&>(*card_ports) : *card;
    Traced_Port traced(ports, o.trace);
    if (!traced.ok()) {
        std::cerr << "polisher: " << traced.error() << '\n';
        return 2;
    }

    QApplication application(argc, argv);
    // Closing windows is the machine's decision, never Qt's.
    QApplication::setQuitOnLastWindowClosed(false);
    hardware::Bus bus(traced.port(), clock);
    platform::QtTimers timers;
    platform::ModemLinesFactory& serial = o.hardware ? static_cast<platform::ModemLinesFactory&>(*serial_ports)
                                                     : card->serial();
    windows::QtView view;
    machine::Machine machine(bus, timers, serial, view, o.hardware ? "Interface card" : "Simulated card");
    view.attach(machine);
    machine.Main();
    return machine.ended() ? 0 : QApplication::exec();
}

}  // namespace app
