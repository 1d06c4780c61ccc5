// What the operator window's handlers cost in wall time on the simulated card:
// a main stroke tick must end well within its 100 ms period.
#include <benchmark/benchmark.h>

#include "hardware/bus.h"
#include "machine/impl.h"
#include "machine/machine.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"

namespace {

using machine::Window;

struct Quiet_View final : machine::View {
    void created(Window) override {}
    void destroyed(Window) override {}
    void shown(Window) override {}
    void caption(Window, std::string_view, const std::string&) override {}
    void colour(Window, std::string_view, machine::Colour) override {}
    void repaint(Window, std::string_view) override {}
    void print(Window, const std::string&, bool) override {}
    void status(Window, const std::string&) override {}
    void quit() override {}
};

struct Program {
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    simulator::Card card{clock};
    hardware::Bus bus{card, clock};
    Quiet_View view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    Program() { machine.Main(); }
};

void start_up(benchmark::State& state) {
    for (auto _ : state) {
        Program p;
        benchmark::DoNotOptimize(p.machine.ended());
    }
}
BENCHMARK(start_up)->Unit(benchmark::kMillisecond);

// One tick of a running main stroke run, the model kept up with the clock.
void main_stroke_tick(benchmark::State& state) {
    Program p;
    p.machine.show(Window::Traj_form);
    p.machine.click(Window::Traj_form, "Run_Main");
    machine::Machine::Impl& m = p.machine.impl();
    for (auto _ : state) {
        p.timers.run_until(p.clock.now() + std::chrono::milliseconds(100));
        if (!*p.machine.screens().timer_enabled(Window::Traj_form, "Run_Stroke_Main")) {
            state.SkipWithError("the run ended");
            break;
        }
        benchmark::DoNotOptimize(m.state.Real_Position_Main);
    }
}
BENCHMARK(main_stroke_tick)->Unit(benchmark::kMicrosecond);

// The same tick alone, without the model's 100 ms of motion between ticks.
void main_stroke_tick_handler(benchmark::State& state) {
    Program p;
    p.machine.show(Window::Traj_form);
    p.machine.click(Window::Traj_form, "Run_Main");
    machine::Machine::Impl& m = p.machine.impl();
    for (auto _ : state) m.Run_Stroke_Main_Timer();
}
BENCHMARK(main_stroke_tick_handler)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
