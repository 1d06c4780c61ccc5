// What the operator window's handlers cost in wall time on the simulated card:
// a main stroke tick must end well within its 100 ms period.
#include <benchmark/benchmark.h>

#include "machine/testing.h"
#include "machine/machine.h"
#include "quiet_program.h"

namespace {

using machine::Window;

void start_up(benchmark::State& state) {
    for (auto _ : state) {
        bench::Program p;
        benchmark::DoNotOptimize(p.machine.ended());
    }
}
BENCHMARK(start_up)->Unit(benchmark::kMillisecond);

// One tick of a running main stroke run, the model kept up with the clock.
void main_stroke_tick(benchmark::State& state) {
    bench::Program p;
    p.machine.show(Window::Traj_form);
    p.machine.click(Window::Traj_form, "Run_Main");
    machine::Parts& m = machine::testing::parts(p.machine);
    for (auto _ : state) {
        p.timers.run_until(p.clock.now() + std::chrono::milliseconds(100));
        if (!*p.machine.screens().timer_enabled(Window::Traj_form, "Run_Stroke_Main")) {
            state.SkipWithError("the run ended");
            break;
        }
        benchmark::DoNotOptimize(m.state.main_axis().Real_Position);
    }
}
// A default run has some 87,000 ticks: a fixed count ends well inside it, where the
// benchmark's own estimate, with ticks this fast, would run past its end.
BENCHMARK(main_stroke_tick)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The same tick alone, without the model's 100 ms of motion between ticks.
void main_stroke_tick_handler(benchmark::State& state) {
    bench::Program p;
    p.machine.show(Window::Traj_form);
    p.machine.click(Window::Traj_form, "Run_Main");
    machine::Parts& m = machine::testing::parts(p.machine);
    for (auto _ : state) m.stroke_runs.Run_Stroke_Main_Timer();
}
BENCHMARK(main_stroke_tick_handler)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
