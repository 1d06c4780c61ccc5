// One whole process: start-up (ports, reset check, operator and tuning windows
// built, default trajectory loaded, main window shown), then EXIT pressed, on
// Qt's offscreen platform. The one-line script does nothing else.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

std::string write_exit_script() {
    char path[] = "/tmp/polisher_startup_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    const char line[] = "click xMain.Command3\n";
    const bool written = write(fd, line, sizeof line - 1) == static_cast<ssize_t>(sizeof line - 1);
    close(fd);
    return written ? path : std::string();
}

// The program's exit status, or -1 when it could not be run.
int run_program(const std::string& script) {
    std::string program = POLISHER_PATH;
    std::string option = "--script";
    std::string file = script;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void BM_start_up_and_exit(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string script = write_exit_script();
    if (script.empty()) {
        state.SkipWithError("cannot write the script");
        return;
    }
    for (auto _ : state) {
        if (run_program(script) != 0) {
            state.SkipWithError("the program did not start up and exit cleanly");
            break;
        }
    }
    std::remove(script.c_str());
}

}  // namespace

BENCHMARK(BM_start_up_and_exit)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
