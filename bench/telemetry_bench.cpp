// What publishing costs the machine: the time each main-run tick takes with the telemetry
// publishing to a broker against without (p50, p99 over 20,000 ticks of a default run), and a
// whole default main run played from a script as a process, without telemetry (0), publishing
// to a broker (1), and to a broker that is stopped (SIGSTOP: it takes connections and answers
// nothing) (2).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "broker.h"
#include "quiet_program.h"
#include "play_script.h"
#include "telemetry/telemetry.h"

namespace {

using machine::Window;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Ticks of a running main run, each timed; with telemetry when `broker` is given.
std::vector<double> tick_times(bench::Broker* broker) {
    bench::Program p;
    std::unique_ptr<telemetry::Telemetry> t;
    if (broker) {
        mqtt::Broker b;
        b.host = "127.0.0.1";
        b.port = broker->port();
        t = std::make_unique<telemetry::Telemetry>(p.machine.events(), p.machine.outputs(), b,
                                                   telemetry::Identity{"bench", "1.0.0", "Simulated card"},
                                                   [](platform::Duration) { return std::string("2000-01-01T00:00:00.000"); },
                                                   p.clock.now(), std::chrono::milliseconds(2000));
    }
    p.machine.show(Window::Traj_form);
    p.machine.click(Window::Traj_form, "Run_Main");
    std::vector<double> us;
    us.reserve(20000);
    for (int i = 0; i < 20000; ++i) {
        const auto before = std::chrono::steady_clock::now();
        p.timers.run_until(p.clock.now() + std::chrono::milliseconds(100));
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count());
    }
    return us;
}

void TickWithTelemetry(benchmark::State& state) {
    bench::Broker broker;
    for (auto _ : state) {
        const std::vector<double> off = tick_times(nullptr), on = tick_times(&broker);
        state.counters["off_p50_us"] = percentile(off, 0.5);
        state.counters["off_p99_us"] = percentile(off, 0.99);
        state.counters["on_p50_us"] = percentile(on, 0.5);
        state.counters["on_p99_us"] = percentile(on, 0.99);
        state.counters["added_p99_us"] = percentile(on, 0.99) - percentile(off, 0.99);
    }
}
BENCHMARK(TickWithTelemetry)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void MainRun(benchmark::State& state) {
    bench::Broker broker;
    if (state.range(0) == 2) broker.pause(true);
    std::vector<std::string> options;
    if (state.range(0) > 0) options = {"--telemetry", broker.telemetry_file()};
    for (auto _ : state) {
        if (!bench::play_script(bench::default_run, options, POLISHER_PATH)) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
    }
}
BENCHMARK(MainRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
