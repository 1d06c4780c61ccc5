// A whole default main run (1610 + 1 strokes) played by the program as a
// script, start-up to exit, in wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

constexpr const char* default_run = R"(click xMain.Command2
click Traj_form.Run_Main
expect-var Stroke_Counter 1611 within 4h
expect-timer Traj_form.Run_Stroke_Main off within 1s
click Traj_form.Exit
)";

void DefaultMainRun(benchmark::State& state) {
    const std::string script = (std::filesystem::temp_directory_path() / "bench_default_main_run.script").string();
    std::ofstream(script) << default_run;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (auto _ : state) {
        std::string program = POLISHER_PATH, option = "--script", file = script;
        char* argv[] = {program.data(), option.data(), file.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = -1;
        const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the script did not play to its end");
            break;
        }
    }
    state.counters["strokes"] = 1611;
    std::filesystem::remove(script);
}
BENCHMARK(DefaultMainRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
