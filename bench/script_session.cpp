// Scripted sessions of the whole program as processes, start-up to exit, in wall time:
// a default main run (1610 + 1 strokes) untraced (0), with --trace (1) and with the
// monitor open (2), each also in CPU time (`cpu_s`, the median); what the trace and the monitor
// add, as ratios of CPU time; untraced with another build for comparison; the untraced run in
// CPU time against its floor; and a 10-hour session (the main run, then the polish axis
// stroking for the rest) without (0) and with the monitor (1), for the process's peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "floor_loop.h"
#include "play_script.h"

extern char** environ;

namespace {

using bench::default_run;

// The same start-up and exit without the run.
constexpr const char* no_run = R"(click xMain.Command2
click Traj_form.Exit
)";

constexpr const char* ten_hours = R"(click xMain.Command2
click Traj_form.Run_Main
expect-var Stroke_Counter 1611 within 4h
expect-timer Traj_form.Run_Stroke_Main off within 1s
click Traj_form.Run_Polish
wait 10h
click Traj_form.Exit
)";

struct Played {
    long peak_kib = -1;  // -1 when it failed
    double cpu_s = 0;    // user and system
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Plays `text` as a script with `options`.
Played play_measured(const std::string& text, std::vector<std::string> options, const std::string& program = POLISHER_PATH) {
    rusage usage{};
    if (!bench::play_script(text, options, program, &usage)) return {};
    return {usage.ru_maxrss, seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

// The peak resident memory in KiB, or -1 when it failed.
long play(const std::string& text, std::vector<std::string> options, const std::string& program = POLISHER_PATH) {
    return play_measured(text, std::move(options), program).peak_kib;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DefaultMainRun(benchmark::State& state) {
    const std::string trace = (std::filesystem::temp_directory_path() / "bench_session.trace").string();
    const std::vector<std::vector<std::string>> options{{}, {"--trace", trace}, {"--monitor"}};
    std::vector<double> cpu;
    for (auto _ : state) {
        // Each traced run writes a new file: freeing the last round's is not this run's cost.
        state.PauseTiming();
        std::filesystem::remove(trace);
        state.ResumeTiming();
        const Played p = play_measured(default_run, options[static_cast<std::size_t>(state.range(0))]);
        if (p.peak_kib < 0) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
        cpu.push_back(p.cpu_s);
    }
    state.counters["strokes"] = 1611;
    state.counters["cpu_s"] = median(cpu);
    std::filesystem::remove(trace);
}
BENCHMARK(DefaultMainRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// What the trace and the monitor add to the untraced run, in CPU time, the three played in turn
// each iteration: counters are the medians of each iteration's ratios. The trace goes to a new
// file (`traced`) and over the last one (`retraced`: the kernel also frees the old file's pages,
// and ext4 writes a file truncated to nothing out at close).
void TraceAndMonitorCost(benchmark::State& state) {
    const std::string trace = (std::filesystem::temp_directory_path() / "bench_cost.trace").string();
    std::vector<double> traced, retraced, monitored;
    for (auto _ : state) {
        std::filesystem::remove(trace);
        const Played bare = play_measured(default_run, {});
        const Played fresh = play_measured(default_run, {"--trace", trace});
        const Played again = play_measured(default_run, {"--trace", trace});
        const Played watched = play_measured(default_run, {"--monitor"});
        if (bare.peak_kib < 0 || fresh.peak_kib < 0 || again.peak_kib < 0 || watched.peak_kib < 0) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
        traced.push_back(fresh.cpu_s / bare.cpu_s);
        retraced.push_back(again.cpu_s / bare.cpu_s);
        monitored.push_back(watched.cpu_s / bare.cpu_s);
    }
    state.counters["traced"] = median(traced);
    state.counters["retraced"] = median(retraced);
    state.counters["monitored"] = median(monitored);
    std::filesystem::remove(trace);
}
BENCHMARK(TraceAndMonitorCost)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(7);

// The untraced run with another build of the program (POLISHER_BASELINE=PROGRAM, say the
// one before a change), in the same run of the benchmark, under the same load.
void BaselineMainRun(benchmark::State& state) {
    const char* baseline = std::getenv("POLISHER_BASELINE");
    for (auto _ : state) {
        if (!baseline) {
            state.SkipWithError("POLISHER_BASELINE names no program to compare with");
            break;
        }
        if (play(default_run, {}, baseline) < 0) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
    }
}
BENCHMARK(BaselineMainRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// The untraced run against its floor, in CPU time: the stand-alone loop of its samples and
// port accesses (counted once, on the program without windows) plus the same start-up and
// exit without the run, each iteration measuring all three in turn. Counters: medians.
void MainRunAgainstFloor(benchmark::State& state) {
    const bench::RunCounts counts = bench::count_main_run();
    std::vector<double> loop, start, run, ratio;
    for (auto _ : state) {
        const double before = thread_cpu_s();
        benchmark::DoNotOptimize(bench::floor_loop(counts));
        loop.push_back(thread_cpu_s() - before);
        const Played bare = play_measured(no_run, {});
        const Played whole = play_measured(default_run, {});
        if (bare.peak_kib < 0 || whole.peak_kib < 0) {
            state.SkipWithError("the script did not play to its end");
            return;
        }
        start.push_back(bare.cpu_s);
        run.push_back(whole.cpu_s);
        ratio.push_back(whole.cpu_s / (loop.back() + bare.cpu_s));
    }
    const double samples = static_cast<double>(counts.samples[0] + counts.samples[1]);
    state.counters["floor_loop_s"] = median(loop);
    state.counters["start_exit_s"] = median(start);
    state.counters["run_s"] = median(run);
    state.counters["over_floor"] = median(ratio);
    state.counters["samples"] = samples;
    state.counters["accesses"] = static_cast<double>(counts.writes + counts.reads);
}
BENCHMARK(MainRunAgainstFloor)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(5);

void TenHourSession(benchmark::State& state) {
    long peak = 0;
    for (auto _ : state) {
        peak = play(ten_hours, state.range(0) ? std::vector<std::string>{"--monitor"} : std::vector<std::string>{});
        if (peak < 0) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(TenHourSession)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
