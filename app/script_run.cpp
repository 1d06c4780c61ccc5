#include <QApplication>
#include <algorithm>
#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "hardware/bus.h"
#include "journal/stamps.h"
#include "hardware/crash_guard.h"
#include "machine/events/describe.h"
#include "machine/machine.h"
#include "platform/capabilities.h"
#include "platform/clock.h"
#include "platform/exit_signals.h"
#include "recipe/recipes.h"
#include "platform/qt_timers.h"
#include "platform/virtual_timers.h"
#include "runs.h"
#include "session_history.h"
#include "session_journal.h"
#include "session_telemetry.h"
#include "script/player.h"
#include "simulator/card.h"
#include "trace_file.h"
#include "monitor/model_signals.h"
#include "windows/history_window.h"
#include "windows/monitor_window.h"
#include "windows/tuning_window.h"
#include "windows/qt_view.h"

namespace app {

namespace {

// A script's stderr carries its own results only: Qt's platform chatter (no runtime directory,
// window calls the offscreen platform ignores) is dropped; its errors still get through.
void quiet_qt(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
    std::cerr << qFormatLogMessage(type, context, message).toStdString() << '\n';
}

}  // namespace

int run_script(const Options& o, const Opened& opened, std::optional<mqtt::Settings> telemetry_settings, int& argc,
               char** argv,
               platform::ExitSignals& exit_signals) {
    // A script never touches the card's ports: the program file's capability is not needed at all.
    if (std::string why; !platform::drop_capabilities(why)) throw std::runtime_error(why);
    std::vector<std::string> errors;
    const auto script = script::load(o.script, errors, exit_signals.fd());
    if (!script) {
        for (const std::string& e : errors) std::cerr << e << '\n';
        return 2;
    }
    platform::VirtualClock virtual_clock;
    platform::RealClock real_clock;
    platform::Clock& clock = o.real_time ? static_cast<platform::Clock&>(real_clock) : virtual_clock;
    simulator::Card card(clock, opened.machine);
    for (const simulator::Fault f : o.faults) card.set_fault(f, true);
    script::set_opening_faults(*script, card);
    TracedPort traced(card, o.trace, exit_signals.fd());
    if (!traced.ok()) {
        std::cerr << "polisher: " << traced.error() << '\n';
        return 2;
    }
    hardware::CrashGuard crash_guard(nullptr, traced.recorder());

    // Headless unless asked to show, whatever platform the environment names.
    if (!o.show) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_qt);
    QApplication application(argc, argv);
    hardware::Bus bus(traced.port(), clock);
    platform::VirtualTimers virtual_timers(virtual_clock);
    platform::QtTimers qt_timers;
    platform::Timers& timers = o.real_time ? static_cast<platform::Timers&>(qt_timers) : virtual_timers;
    script::VirtualPace virtual_pace(virtual_clock, virtual_timers);
    script::RealPace real_pace(real_clock, exit_signals.fd());
    windows::QtView view;
    const std::string card_name = machine::card_name(machine::Card::Simulated);
    machine::Machine machine(bus, timers, card.serial(), view, card_name);
    view.attach(machine);
    recipe::Recipes recipes(machine, {recipe::default_folder(), {}}, "polisher " POLISHER_VERSION);
    view.attach_recipes(recipes);
    SessionJournal journal(o, !o.real_time);  // after the machine: its subscriptions end before the machine does
    journal.start(machine, card_name, clock.now());
    SessionHistory history(o);
    history.start(machine, card_name, clock.now(), !o.real_time);
    SessionTelemetry telemetry(std::move(telemetry_settings), !o.real_time);
    telemetry.start(machine, card_name, clock.now(), history.writer() ? history.path() : std::string());
    machine.after_each_handler([&traced, &real_clock, &clock, &telemetry, &history, &machine] {
        traced.after_handler(real_clock.now());
        telemetry.after_handler(machine);
        history.seen(clock.now());
    });
    monitor::ModelSignals signal_source(card);
    windows::MonitorWindow monitor(machine, clock, signal_source, !o.real_time);
    view.set_monitor_opener([&monitor] { monitor.open(); });
    windows::HistoryWindow history_window(history.path(), history.writer(), [&history, &clock](const std::string& name) {
        history.service_done(name, clock.now());
    });
    view.set_history_opener([&history_window] { history_window.open(); });
    monitor::ModelSignals tuning_signals(card);
    // The captures' labels: the session's time as its journal stamps it (the time of day on the real clock).
    windows::TuningWindow tuning(machine, bus, clock, &card, tuning_signals, [real = o.real_time](platform::Duration at) {
        const std::string stamp =
            real ? journal::local_stamp(std::chrono::system_clock::now()) : journal::virtual_stamp(at);
        return stamp.substr(11, 8);
    });
    view.set_tuning_opener([&tuning] { tuning.open(); });
    monitor.set_tuning_opener([&tuning] { tuning.open(); });
    if (o.monitor) monitor.open();
    machine.Main();
    if (opened.recipe) recipes.open(*opened.recipe, o.recipe);
    script::Session session{machine, o.real_time ? static_cast<script::Pace&>(real_pace) : virtual_pace, card, o.show,
                            &exit_signals, &tuning, &recipes, history.writer()};
    const int status = script::play(*script, session);
    history.finish(clock.now(), "the script ended");
    traced.flush();
    // A trace that could not be written fails the session, which still ran to its end.
    return traced.write_failed() ? std::max(status, 1) : status;
}

}  // namespace app
