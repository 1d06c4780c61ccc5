// "Try on model" as the bench runs it: a private copy of the simulated card, the test
// played on it to its end, the capture and its figures. Goal: under 50 ms for one
// default stroke, on one core.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "monitor/model_signals.h"
#include "quiet_program.h"
#include "tuning/bench.h"

namespace {

using namespace std::chrono_literals;
using machine::TestKind;

// The program after start-up with the main axis homed and at rest on its stroke end
// (+55000), so that a stroke test is one stroke; the bench opened on it.
struct Benched {
    bench::Program p;
    monitor::ModelSignals signals{p.card};
    std::optional<tuning::Bench> opened;
    Benched() {
        p.machine.show(machine::Window::Traj_form);
        p.machine.click(machine::Window::Traj_form, "Seek_Home_Main");
        p.timers.run_until(p.clock.now() + 30s);
        p.machine.click(machine::Window::Traj_form, "Start_Traj_Main");
        p.timers.run_until(p.clock.now() + 10s);
        opened.emplace(p.machine, p.bus, p.clock, &p.card, signals, [](platform::Duration) { return std::string("now"); });
    }
};

void try_on_model(benchmark::State& state, TestKind kind) {
    Benched b;
    tuning::Bench& bench = *b.opened;
    bench.set_test(kind, 2400, 1);
    for (auto _ : state) {
        if (const std::string refused = bench.try_on_model(); !refused.empty()) {
            state.SkipWithError(refused.c_str());
            break;
        }
    }
    if (bench.captures().empty()) return;
    const tuning::Capture& c = bench.captures().back();
    state.counters["points"] = static_cast<double>(c.points.size());
    state.counters["capture_kib"] =
        static_cast<double>(sizeof c + c.points.capacity() * sizeof(tuning::Point) + c.when.capacity()) / 1024.0;
    state.counters["machine_s"] = std::chrono::duration<double>(c.points.back().t).count();
    state.counters["peak"] = static_cast<double>(c.figures.peak_error);
}
BENCHMARK_CAPTURE(try_on_model, default_stroke, TestKind::Stroke)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(try_on_model, step_2400, TestKind::Step)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
