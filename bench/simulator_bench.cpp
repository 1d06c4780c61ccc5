#include <benchmark/benchmark.h>

#include "hardware/ports.h"
#include "support/sim_rig.h"

namespace {

using namespace std::chrono_literals;
using simulator::Rig;

// Both axes stroking with their default filters, polled as the runs poll them
// (both statuses, desired and real position, the next stroke on trajectory
// complete) every `poll` ms: 100 as the runs do; 2000 to show the model's own
// cost apart from the bus traffic. Reports machine seconds per wall second.
void BM_StrokeRuns(benchmark::State& state) {
    const auto poll = std::chrono::milliseconds(state.range(0));
    Rig rig;
    load(rig, 0, simulator::main_filter);
    load(rig, 1, simulator::polish_filter);
    simulator::Trajectory next[2] = {simulator::main_trajectory, simulator::polish_trajectory};
    for (hardware::Byte chip : {0, 1}) {
        load(rig, chip, next[chip]);
        rig.chips.Start_Trajectory(chip);
    }
    const auto start = rig.clock.now();
    for (auto _ : state) {
        rig.wait(poll);
        for (hardware::Byte chip : {0, 1}) {
            rig.bus.Read_Status(0);
            rig.bus.Read_Status(1);
            benchmark::DoNotOptimize(rig.chips.Read_Desired_Position(chip));
            benchmark::DoNotOptimize(rig.chips.Read_Real_Position(chip));
            if (!rig.chips.Trajectory_Complete(chip)) continue;
            next[chip].position = -next[chip].position;
            rig.chips.Reset_Interrupts(chip, 0);
            load(rig, chip, next[chip]);
            rig.chips.Start_Trajectory(chip);
        }
    }
    const double machine_seconds = std::chrono::duration<double>(rig.clock.now() - start).count();
    state.counters["machine_s_per_s"] = benchmark::Counter(machine_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StrokeRuns)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One status read's worth of port accesses on an idle card, counted per access.
void BM_PortAccess(benchmark::State& state) {
    Rig rig;
    constexpr std::uint8_t reading = static_cast<std::uint8_t>(0xFF & ~hardware::line::Port_Select &
                                                               ~hardware::line::Chip_Select_0 & ~hardware::line::Read_Strobe);
    for (auto _ : state) {
        rig.card.Out32(hardware::Control_Port, reading);
        rig.card.Out32(hardware::Control_Port, reading & ~hardware::line::Read_Latch);
        rig.card.Out32(hardware::Control_Port, reading);
        benchmark::DoNotOptimize(rig.card.Inp32(hardware::Data_Port));
        rig.card.Out32(hardware::Control_Port, 0xFF);
    }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_PortAccess);

}  // namespace

BENCHMARK_MAIN();
