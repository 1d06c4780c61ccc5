// How fast the virtual scheduler turns machine time into ticks: the operator
// window's timer set plus the serial poll, over one second of virtual time.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/virtual_timers.h"

namespace {

void BM_VirtualTimersOneSecond(benchmark::State& state) {
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    std::vector<std::unique_ptr<platform::Timer>> set;
    long ticks = 0;
    for (int ms : {100, 1, 100, 20, 20, 100, 2}) {
        set.push_back(timers.make([&ticks] { ++ticks; }));
        set.back()->set_interval(ms);
        set.back()->set_enabled(true);
    }
    for (auto _ : state) timers.run_until(clock.now() + std::chrono::seconds(1));
    state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VirtualTimersOneSecond)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
