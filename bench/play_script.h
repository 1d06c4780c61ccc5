#pragma once
// Scripted sessions played by the program as a process to their end, its error output thrown away.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// A default main run (1610 + 1 strokes), from start-up to exit.
inline constexpr const char* default_run = R"(click xMain.Command2
click Traj_form.Run_Main
expect-var Stroke_Counter 1611 within 4h
expect-timer Traj_form.Run_Stroke_Main off within 1s
click Traj_form.Exit
)";

// Plays `text` as a script of `program` with `options`, offscreen; whether it played to its end
// (exit status 0). `usage` takes what the process used.
inline bool play_script(const std::string& text, const std::vector<std::string>& options, const std::string& program,
                        rusage* usage = nullptr) {
    const std::string script = (std::filesystem::temp_directory_path() / ("bench-" + std::to_string(::getpid()) + ".script")).string();
    std::ofstream(script) << text;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::vector<std::string> words{program, "--script", script};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = -1;
    rusage used{};
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    const bool ok = spawned == 0 && wait4(pid, &status, 0, &used) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::filesystem::remove(script);
    if (usage) *usage = used;
    return ok;
}

}  // namespace bench
