// The machine's own model fitted from a step and a stroke captured on a simulated card
// whose main axis is not the built-in one (mass 1.6, dry friction twice, drive 0.8).
// Goal: under 1 s on one core; the counters give the model runs and the fitted values
// over the true ones.
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

#include "monitor/model_signals.h"
#include "quiet_program.h"
#include "tuning/bench.h"
#include "tuning/fit.h"

namespace {

using namespace std::chrono_literals;
using machine::TestKind;

simulator::MachineParameters heavy() {
    simulator::MachineParameters m = simulator::machine_parameters;
    simulator::PlantParameters& p = m[0].plant;
    p = {p.gain * 0.8 / 1.6, p.damping / 1.6, p.dry_friction * 2 / 1.6, p.static_friction * 2 / 1.6};
    return m;
}

void fit_two_captures(benchmark::State& state) {
    const simulator::MachineParameters truth = heavy();
    bench::Program p(truth);
    monitor::ModelSignals signals{p.card};
    p.machine.show(machine::Window::Traj_form);
    p.timers.run_until(p.clock.now() + 2s);
    tuning::Bench b(p.machine, p.bus, p.clock, &p.card, signals, [](platform::Duration) { return std::string("now"); });
    for (const TestKind kind : {TestKind::Step, TestKind::Stroke}) {
        b.set_test(kind, 2400, 1);
        if (const std::string refused = b.run_on_machine(); !refused.empty()) {
            state.SkipWithError(refused.c_str());
            return;
        }
        p.timers.run_until(p.clock.now() + 1h, [&] { return !b.testing(); });
    }
    std::vector<const tuning::Capture*> captures;
    std::size_t points = 0;
    for (const tuning::Capture& c : b.captures()) captures.push_back(&c), points += c.points.size();
    std::optional<tuning::Fit> last;
    for (auto _ : state) {
        auto f = tuning::fit(captures, simulator::machine_parameters[0].plant);
        if (auto* why = std::get_if<std::string>(&f)) {
            state.SkipWithError(why->c_str());
            return;
        }
        last = std::get<tuning::Fit>(std::move(f));
    }
    const simulator::PlantParameters& t = truth[0].plant;
    state.counters["samples"] = static_cast<double>(points);
    state.counters["model_runs"] = last->model_runs;
    state.counters["gain_ratio"] = last->plant.gain / t.gain;
    state.counters["viscous_ratio"] = last->plant.damping / t.damping;
    state.counters["dry_ratio"] = last->plant.dry_friction / t.dry_friction;
    state.counters["rms"] = last->rms_residual;
    state.counters["peak"] = static_cast<double>(last->peak_residual);
}
BENCHMARK(fit_two_captures)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
