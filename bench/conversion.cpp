// The bench window's conversion self-test beside a plain snprintf/strtoul version,
// and what the delay loop costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "hardware/bus.h"
#include "hardware/self_test.h"
#include "platform/clock.h"

namespace {

using hardware::Long;

constexpr Long high_words = 256;
constexpr Long low_words = 65536;

// Every high word 0 to 255 with every low word, there and back.
void self_test(benchmark::State& state) {
    for (auto _ : state) {
        const auto mismatch = hardware::conversion_self_test();
        if (mismatch) state.SkipWithError("self-test mismatch");
        benchmark::DoNotOptimize(mismatch);
    }
    state.SetItemsProcessed(state.iterations() * high_words * low_words);
}
BENCHMARK(self_test)->Unit(benchmark::kMillisecond);

void plain_self_test(benchmark::State& state) {
    for (auto _ : state) {
        Long mismatches = 0;
        char text[16];
        for (Long i = 0; i < high_words; ++i)
            for (Long j = 0; j < low_words; ++j) {
                std::snprintf(text, sizeof text, "&h%04X%04X", static_cast<unsigned>(i), static_cast<unsigned>(j));
                if (static_cast<Long>(std::strtoul(text + 2, nullptr, 16)) != 65536 * i + j) ++mismatches;
            }
        if (mismatches != 0) state.SkipWithError("plain self-test mismatch");
        benchmark::DoNotOptimize(mismatches);
    }
    state.SetItemsProcessed(state.iterations() * high_words * low_words);
}
BENCHMARK(plain_self_test)->Unit(benchmark::kMillisecond);

struct NullPort final : hardware::Port {
    void Out32(std::uint16_t, std::uint8_t) override {}
    std::uint8_t Inp32(std::uint16_t) override { return 0; }
};

// Delay(n) on the real clock: real time per call, and per iteration as a rate.
void delay(benchmark::State& state) {
    NullPort port;
    platform::RealClock clock;
    hardware::Bus bus(port, clock);
    const auto n = static_cast<Long>(state.range(0));
    for (auto _ : state) bus.Delay(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(delay)->Arg(1)->Arg(100)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
