#include <QApplication>
#include <QSocketNotifier>
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "hardware/bus.h"
#include "journal/stamps.h"
#include "hardware/crash_guard.h"
#include "hardware/linux_port.h"
#include "machine/events/describe.h"
#include "machine/machine.h"
#include "platform/capabilities.h"
#include "platform/clock.h"
#include "platform/exit_signals.h"
#include "recipe/recipes.h"
#include "platform/linux_modem_lines.h"
#include "platform/qt_timers.h"
#include "runs.h"
#include "session_history.h"
#include "session_journal.h"
#include "session_telemetry.h"
#include "simulator/card.h"
#include "trace_file.h"
#include "monitor/model_signals.h"
#include "monitor/read_signals.h"
#include "windows/history_window.h"
#include "windows/monitor_window.h"
#include "windows/tuning_window.h"
#include "windows/qt_view.h"

namespace app {

int run_operator(const Options& o, const Opened& opened, std::optional<mqtt::Settings> telemetry_settings, int& argc,
                 char** argv,
                 platform::ExitSignals& exit_signals) {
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
        card = std::make_unique<simulator::Card>(clock, opened.machine);
        for (const simulator::Fault f : o.faults) card->set_fault(f, true);
    }
    // The ports, if wanted, are open: nothing from here on needs the program file's capability.
    if (std::string why; !platform::drop_capabilities(why)) throw std::runtime_error(why);
    hardware::Port& ports = o.hardware ? static_cast<hardware::Port&>(*card_ports) : *card;
    TracedPort traced(ports, o.trace, exit_signals.fd());
    if (!traced.ok()) {
        std::cerr << "polisher: " << traced.error() << '\n';
        return 2;
    }
    hardware::CrashGuard crash_guard(o.hardware ? &hardware::LinuxPort::out_now : nullptr, traced.recorder());

    QApplication application(argc, argv);
    // Closing windows is the machine's decision, never Qt's.
    QApplication::setQuitOnLastWindowClosed(false);
    hardware::Bus bus(traced.port(), clock);
    platform::QtTimers timers;
    platform::ModemLinesFactory& serial = o.hardware ? static_cast<platform::ModemLinesFactory&>(*serial_ports)
                                                     : card->serial();
    windows::QtView view;
    const std::string card_name = machine::card_name(o.hardware ? machine::Card::Interface : machine::Card::Simulated);
    machine::Machine machine(bus, timers, serial, view, card_name);
    view.attach(machine);
    recipe::Recipes recipes(machine, {recipe::default_folder(), recipe::default_recent_file()}, "polisher " POLISHER_VERSION);
    view.attach_recipes(recipes);
    // The monitor's signals and the tuning bench's, each a source of its own: the model's own on
    // the simulated card, the positions read on the real one.
    const auto source_of_signals = [&]() -> std::unique_ptr<monitor::SignalSource> {
        if (card) return std::make_unique<monitor::ModelSignals>(*card);
        return std::make_unique<monitor::ReadSignals>(machine.events());
    };
    const std::unique_ptr<monitor::SignalSource> signal_source = source_of_signals(), tuning_signals = source_of_signals();
    windows::MonitorWindow monitor(machine, clock, *signal_source, false);
    view.set_monitor_opener([&monitor] { monitor.open(); });
    // The captures' labels: the time of day, to the second.
    windows::TuningWindow tuning(machine, bus, clock, card.get(), *tuning_signals, [](platform::Duration) {
        return journal::local_stamp(std::chrono::system_clock::now()).substr(11, 8);
    });
    view.set_tuning_opener([&tuning] { tuning.open(); });
    monitor.set_tuning_opener([&tuning] { tuning.open(); });
    if (o.monitor) monitor.open();
    // Taken between two handlers, never inside one; once the program has ended, further signals change nothing.
    QSocketNotifier on_signal(exit_signals.fd(), QSocketNotifier::Read);
    QObject::connect(&on_signal, &QSocketNotifier::activated, [&] {
        if (const int s = exit_signals.take()) machine.Shut_Down(platform::ExitSignals::name(s));
    });
    SessionJournal journal(o, false);  // after the machine: its subscriptions end before the machine does
    journal.start(machine, card_name, clock.now());
    SessionHistory history(o);
    history.start(machine, card_name, clock.now(), false);
    windows::HistoryWindow history_window(history.path(), history.writer(), [&history, &clock](const std::string& name) {
        history.service_done(name, clock.now());
    });
    view.set_history_opener([&history_window] { history_window.open(); });
    SessionTelemetry telemetry(std::move(telemetry_settings), false);
    telemetry.start(machine, card_name, clock.now(), history.writer() ? history.path() : std::string());
    machine.after_each_handler([&traced, &clock, &telemetry, &history, &machine] {
        traced.after_handler(clock.now());
        telemetry.after_handler(machine);
        history.seen(clock.now());
    });
    machine.Main();
    if (opened.recipe) recipes.open(*opened.recipe, o.recipe);
    const int status = machine.ended() ? 0 : QApplication::exec();
    history.finish(clock.now(), "the program ended");
    traced.flush();
    return traced.write_failed() ? 1 : status;
}

}  // namespace app
