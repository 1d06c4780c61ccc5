// The monitor on the real clock during a main run on the simulated card: how often it
// redraws (at most 10 a second), what one redraw costs as the running program paints it
// (the data of one redraw interval taken in and the changed parts painted), and the share
// of a core the open monitor adds to the program's own.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <ctime>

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
    windows::MonitorWindow monitor{machine, clock, signal_source, false};

    explicit OperatorProgram(bool open_monitor = true) {
        view.attach(machine);
        machine.Main();
        machine.show(machine::Window::Traj_form);
        machine.click(machine::Window::Traj_form, "Run_Main");
        if (open_monitor) monitor.open();
    }
};

// The program's own loop for `ms` of real time.
void run_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The share of one core the process used over `ms` of real time, in per cent.
double cpu_share(int ms) {
    const double cpu = cpu_seconds();
    QElapsedTimer elapsed;
    elapsed.start();
    run_for(ms);
    return (cpu_seconds() - cpu) / (static_cast<double>(elapsed.nsecsElapsed()) / 1e9) * 100;
}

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

// One redraw interval of the run goes by untimed (the form's own timer stopped), then the
// redraw is timed with the painting it asks for, as the window system's next update does it.
void OneRedrawAsPainted(benchmark::State& state) {
    OperatorProgram p;
    windows::MonitorForm& form = *p.monitor.form();
    QTimer* redraw_timer = form.findChild<QTimer*>(QStringLiteral("Redraw_Timer"));
    redraw_timer->stop();
    run_for(12000);  // enough of a run that the shortest span scrolls
    form.set_window(static_cast<int>(state.range(0)));
    QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
    double taking_in = 0, painting = 0;
    for (auto _ : state) {
        state.PauseTiming();
        run_for(windows::MonitorForm::redraw_interval_ms);
        state.ResumeTiming();
        const double start = cpu_seconds();
        // As the form's own timer redraws (the bus list on every third).
        QMetaObject::invokeMethod(redraw_timer, "timeout");
        const double drawn = cpu_seconds();
        QCoreApplication::sendPostedEvents(&form, QEvent::UpdateRequest);
        taking_in += drawn - start;
        painting += cpu_seconds() - drawn;
    }
    // Where a redraw's time goes: taking in the data and laying it out, then painting.
    state.counters["refresh_ms"] = taking_in / static_cast<double>(state.iterations()) * 1e3;
    state.counters["paint_ms"] = painting / static_cast<double>(state.iterations()) * 1e3;
    state.SetLabel(windows::MonitorForm::window_names[static_cast<std::size_t>(state.range(0))]);
}
BENCHMARK(OneRedrawAsPainted)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(4)->Iterations(100);

// The program's share of a core during 30 s of a main run without the monitor, then 30 s
// with it open (the goal: at most 2 % more).
void LiveCpuShare(benchmark::State& state) {
    OperatorProgram p(false);
    run_for(2000);
    double without = 0, with = 0;
    for (auto _ : state) {
        without = cpu_share(30000);
        p.monitor.open();
        run_for(2000);
        with = cpu_share(30000);
    }
    state.counters["cpu_without_pct"] = without;
    state.counters["cpu_with_pct"] = with;
    state.counters["monitor_pct"] = with - without;
}
BENCHMARK(LiveCpuShare)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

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
