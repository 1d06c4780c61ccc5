// The machine's own model fitted from a step and a stroke captured on a simulated card
// whose main axis is not the built-in one (mass 1.6, dry friction twice, drive 0.8).
// Goal: under 1 s on one core; the counters give the model runs and the fitted values
// over the true ones. Then gains suggested on the fitted model.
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

// The heavy card after a step and a stroke on the machine, the bench open on it.
struct Tested {
    simulator::MachineParameters truth = heavy();
    bench::Program p{truth};
    monitor::ModelSignals signals{p.card};
    std::optional<tuning::Bench> b;
    std::vector<const tuning::Capture*> captures;
    std::size_t points = 0;
    std::string refused;
    Tested() {
        p.machine.show(machine::Window::Traj_form);
        p.timers.run_until(p.clock.now() + 2s);
        b.emplace(p.machine, p.bus, p.clock, &p.card, signals, [](platform::Duration) { return std::string("now"); });
        for (const TestKind kind : {TestKind::Step, TestKind::Stroke}) {
            b->set_test(kind, 2400, 1);
            if (refused = b->run_on_machine(); !refused.empty()) return;
            p.timers.run_until(p.clock.now() + 1h, [&] { return !b->testing(); });
        }
        for (const tuning::Capture& c : b->captures()) captures.push_back(&c), points += c.points.size();
    }
};

void fit_two_captures(benchmark::State& state) {
    Tested t;
    if (!t.refused.empty()) return state.SkipWithError(t.refused.c_str());
    std::optional<tuning::Fit> last;
    for (auto _ : state) {
        auto f = tuning::fit(t.captures, simulator::machine_parameters[0].plant);
        if (auto* why = std::get_if<std::string>(&f)) return state.SkipWithError(why->c_str());
        last = std::get<tuning::Fit>(std::move(f));
    }
    const simulator::PlantParameters& truth = t.truth[0].plant;
    state.counters["samples"] = static_cast<double>(t.points);
    state.counters["model_runs"] = last->model_runs;
    state.counters["gain_ratio"] = last->plant.gain / truth.gain;
    state.counters["viscous_ratio"] = last->plant.damping / truth.damping;
    state.counters["dry_ratio"] = last->plant.dry_friction / truth.dry_friction;
    state.counters["rms"] = last->rms_residual;
    state.counters["peak"] = static_cast<double>(last->peak_residual);
}
BENCHMARK(fit_two_captures)->Unit(benchmark::kMillisecond);

// Gains suggested on the fitted model for the stroke (goal: under 5 s on one core).
void suggest_gains(benchmark::State& state) {
    Tested t;
    if (!t.refused.empty()) return state.SkipWithError(t.refused.c_str());
    if (const std::string why = t.b->fit_model(); !why.empty()) return state.SkipWithError(why.c_str());
    for (auto _ : state)
        if (const std::string why = t.b->suggest_gains(); !why.empty()) return state.SkipWithError(why.c_str());
    const tuning::Suggested& s = t.b->suggestions();
    state.counters["model_runs"] = s.model_runs;
    state.counters["default_peak"] = static_cast<double>(t.b->captures().back().figures.peak_error);
    state.counters["peak"] = static_cast<double>(s.best.front().figures.peak_error);
    state.counters["kp"] = s.best.front().gains.kp;
    state.counters["ki"] = s.best.front().gains.ki;
    state.counters["kd"] = s.best.front().gains.kd;
}
BENCHMARK(suggest_gains)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
