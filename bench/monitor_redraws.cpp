// The monitor on the real clock during a main run on the simulated card: how often
// it redraws (at most 10 a second) and what one redraw costs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

#include "hardware/bus.h"
#include "machine/machine.h"
#include "monitor/model_signals.h"
#include "platform/clock.h"
#include "platform/qt_timers.h"
#include "simulator/card.h"
#include "windows/monitor_form.h"
#include "windows/monitor_window.h"
#include "windows/qt_view.h"

namespace {

struct OperatorProgram {
    platform::RealClock clock;
    simulator::Card card{clock};
    monitor::ModelSignals signal_source{card};  // the simulated card's signals, as the program takes them
    hardware::Bus bus{card, clock};
    platform::QtTimers timers;
    windows::QtView view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    windows::MonitorWindow monitor{machine, clock, signal_source};

    OperatorProgram() {
        view.attach(machine);
        machine.Main();
        machine.show(machine::Window::Traj_form);
        machine.click(machine::Window::Traj_form, "Run_Main");
        monitor.open();
    }
};

void RedrawsPerSecond(benchmark::State& state) {
    OperatorProgram p;
    const windows::MonitorForm& form = *p.monitor.form();
    // Timed from one redraw to another, so that the span holds whole intervals only.
    const auto next_redraw = [&form] {
        const int n = form.redraws();
        while (form.redraws() == n) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    double rate = 0;
    for (auto _ : state) {
        next_redraw();
        const int first = form.redraws();
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 10000) next_redraw();
        rate = (form.redraws() - first) / (static_cast<double>(elapsed.nsecsElapsed()) / 1e9);
    }
    state.counters["redraws_per_s"] = rate;
}
BENCHMARK(RedrawsPerSecond)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void OneRedraw(benchmark::State& state) {
    OperatorProgram p;
    QTimer::singleShot(2000, [] { QCoreApplication::exit(0); });
    QApplication::exec();  // a few seconds of run to draw
    for (auto _ : state) p.monitor.form()->refresh();
}
BENCHMARK(OneRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
