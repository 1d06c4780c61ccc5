// The built program with --hardware, its port instructions and serial port
// trapped by the preloaded library: its start-up gives the chips the commands
// it gives the simulated card; SIGTERM ends it with the exit sequence, and a
// crash (SIGSEGV) with one write of the auxiliary port through the trap.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "controller/trace.h"
#include "exit_tail.h"
#include "pty.h"

extern char** environ;

namespace {

using trap::Pty;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The chip commands, data words and outputs; what was read back is the chip's business.
std::vector<std::string> commands(const std::string& trace) {
    std::vector<std::string> lines = controller::describe(hardware::decode(trace));
    for (std::string& l : lines)
        if (const auto read = l.find(" read "); read != std::string::npos) l.erase(read);
    return lines;
}

pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& extra_env) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env_text(extra_env);
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&quiet);
    return failed ? -1 : pid;
}

int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class ShippedProgram : public testing::TestWithParam<int> {};

TEST_P(ShippedProgram, StartsUpOnTheTrappedPortsAsOnTheSimulatedCardAndEndsSafely) {
    const int ending = GetParam();
    if (ending == SIGSEGV) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // the default action is wanted, the core file is not
    }
    const fs::path dir = fs::temp_directory_path() / ("polisher-trap-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "nothing.script") << "# start-up only\n";

    // The simulated card's start-up, as a script with no lines plays it.
    const std::string reference_trace = (dir / "simulated.trace").string();
    const pid_t simulated =
        start({POLISHER, "--script", (dir / "nothing.script").string(), "--trace", reference_trace}, {});
    ASSERT_GT(simulated, 0);
    const int simulated_status = wait_for(simulated);
    ASSERT_TRUE(WIFEXITED(simulated_status) && WEXITSTATUS(simulated_status) == 0);
    const std::vector<std::string> expected = commands(read_file(reference_trace));
    ASSERT_FALSE(expected.empty());

    Pty pty;
    ASSERT_FALSE(pty.name.empty());
    const fs::path log = dir / "trapped.trace";
    // Under the sanitizers SIGSEGV must end the program by itself, not by their report (first in the environment wins).
    const pid_t program = start({POLISHER, "--hardware", "--serial", pty.name},
                                {std::string("LD_PRELOAD=") + TRAP_PRELOAD, "POLISHER_TRAP_LOG=" + log.string(),
                                 "POLISHER_TRAP_SERIAL=" + pty.name, "QT_QPA_PLATFORM=offscreen",
                                 "ASAN_OPTIONS=handle_segv=0:detect_leaks=1"});
    ASSERT_GT(program, 0);
    // Until start-up has gone as far as on the simulated card, or has gone
    // another way on a line that is complete (another line follows it).
    std::vector<std::string> seen;
    auto settled = [&] {
        const auto n = std::min(seen.size(), expected.size());
        const auto parted = static_cast<std::size_t>(
            std::mismatch(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(n), expected.begin()).first -
            seen.begin());
        return parted == expected.size() || (parted < n && parted + 1 < seen.size());
    };
    int status = 0;
    bool ended = false;
    for (auto waited = 0ms; waited < 20s && !settled() && !ended; waited += 20ms) {
        std::this_thread::sleep_for(20ms);
        ended = waitpid(program, &status, WNOHANG) == program;
        seen = commands(read_file(log));
    }
    ASSERT_FALSE(ended) << "the program ended by itself, status " << status;
    kill(program, ending);
    status = wait_for(program);

    const std::string trace = read_file(log);
    seen = commands(trace);
    if (seen.size() > expected.size()) seen.resize(expected.size());
    EXPECT_EQ(seen, expected) << "the trapped start-up, as far as it went in 20 s";
    if (ending == SIGTERM) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(test_support::exit_tail_problem(trace), "");
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << "status " << status;
        EXPECT_TRUE(trace.ends_with("W 1A0 02\n")) << "valve closed, drive off: the last port access";
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Endings, ShippedProgram, testing::Values(SIGTERM, SIGSEGV));

}  // namespace
