// The history's costs: the time recording adds to the handlers of a full main run (each
// event's delivery to the recorder, timed between probes subscribed before and after it,
// plus its look after the handler), and the window opened on, and exporting, 100,000 runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "history/recorder.h"
#include "history/writer.h"
#include "quiet_program.h"
#include "windows/history_form.h"
#include "windows/history_models.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path folder = fs::temp_directory_path() / ("bench_history_" + std::to_string(getpid()));

// Subscribes `probe` to every kind the recorder takes.
template <class Probe>
std::vector<machine::Subscription> probes(machine::EventStream& s, Probe probe) {
    std::vector<machine::Subscription> all;
    const auto add = [&]<class Kind>(Kind*) {
        all.push_back(s.subscribe<Kind>([probe](const Kind&, platform::Duration) { probe(); }));
    };
    add(static_cast<machine::RunStarted*>(nullptr));
    add(static_cast<machine::PositionsRead*>(nullptr));
    add(static_cast<machine::StrokeCounted*>(nullptr));
    add(static_cast<machine::RunEnded*>(nullptr));
    add(static_cast<machine::HomingPhaseChanged*>(nullptr));
    add(static_cast<machine::OutputSwitched*>(nullptr));
    add(static_cast<machine::ChipHealthChanged*>(nullptr));
    add(static_cast<machine::SerialFaultChanged*>(nullptr));
    add(static_cast<machine::ExitBegun*>(nullptr));
    return all;
}

void RecordingPerHandler(benchmark::State& state) {
    fs::create_directories(folder);
    const std::string db = (folder / "handlers.db").string();
    std::vector<double> samples;
    for (auto _ : state) {
        fs::remove(db);
        bench::Program p;
        history::Writer writer(db);
        Clock::time_point before{};
        Clock::duration in_handler{};
        auto first = probes(p.machine.events(), [&] { before = Clock::now(); });
        history::Recorder recorder(p.machine.events(), writer, {"bench", "Simulated card", 0}, p.clock.now(),
                                   [](const std::string&) {});
        auto last = probes(p.machine.events(), [&] { in_handler += Clock::now() - before; });
        p.machine.after_each_handler([&] {
            const Clock::time_point t = Clock::now();
            recorder.seen(p.clock.now());
            in_handler += Clock::now() - t;
            samples.push_back(std::chrono::duration<double, std::micro>(in_handler).count());
            in_handler = {};
        });
        p.machine.show(machine::Window::Traj_form);
        p.machine.click(machine::Window::Traj_form, "Apply_Abrasive_During_Run");
        p.machine.click(machine::Window::Traj_form, "Run_Main");
        p.timers.run_until(p.clock.now() + std::chrono::hours(3));
        p.machine.Shut_Down("bench");
        recorder.finish(p.clock.now(), "bench");
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))]; };
    state.counters["handlers"] = static_cast<double>(samples.size());
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
}
BENCHMARK(RecordingPerHandler)->Unit(benchmark::kSecond)->Iterations(1);

// 100,000 runs, 100 a day.
std::string many_runs() {
    fs::create_directories(folder);
    const std::string db = (folder / "many.db").string();
    if (fs::exists(db)) return db;
    history::Writer w(db);
    constexpr history::Ms day = 24 * 3600 * 1000, start = 1767225600000;  // 2026-01-01
    std::uint64_t key = 1;
    for (int d = 0; d < 1000; ++d) {
        w.push(history::SessionBegun{start + d * day, "1.0.0", "Simulated card"});
        for (int i = 0; i < 100; ++i, ++key) {
            const history::Ms at = start + d * day + i * 300'000;
            w.push(history::RunBegun{key, i % 4 == 3 ? "polish" : "main", at, 0, 1611, "12-inch bar", {}, {}});
            const bool trip = i % 50 == 0;
            w.push(history::RunFinished{key, at + 250'000, 46, 505, trip ? "following-error" : "stroke-limit",
                                        trip ? "following error 8123 over the limit 8000" : "stroke limit"});
        }
        w.push(history::SessionFinished{start + d * day + 10 * 3600 * 1000, "Traj_form.Exit"});
    }
    w.flush();
    return db;
}

void OpenWindow100k(benchmark::State& state) {
    const std::string db = many_runs();
    for (auto _ : state) {
        windows::HistoryForm form(db, nullptr, nullptr);
        form.show();
        QCoreApplication::processEvents();  // the visible rows drawn
        benchmark::DoNotOptimize(form.runs()->rowCount());
    }
}
BENCHMARK(OpenWindow100k)->Unit(benchmark::kMillisecond)->UseRealTime();

void Export100k(benchmark::State& state) {
    const std::string db = many_runs();
    windows::HistoryForm form(db, nullptr, nullptr);
    const std::string file = (folder / "runs.csv").string();
    for (auto _ : state)
        if (const std::string error = form.export_to(file); !error.empty()) state.SkipWithError(error.c_str());
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
}
BENCHMARK(Export100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
