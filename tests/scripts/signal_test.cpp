// The shipped program, in the middle of a main run with the valve open and the
// rotary drive on, gets a signal from outside; the trace shows what it left the
// machine in.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "exit_tail.h"
#include "hardware/ports.h"
#include "hardware/recording_port.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A valve-opening write of the auxiliary port is among the trace's lines.
bool valve_opened(const std::string& trace) {
    const std::string prefix = "W 1A0 ";
    for (std::size_t at = trace.find(prefix); at != std::string::npos; at = trace.find(prefix, at + 1)) {
        if (at + prefix.size() + 3 > trace.size()) break;  // the line is not complete yet
        const unsigned value = static_cast<unsigned>(std::stoul(trace.substr(at + prefix.size(), 2), nullptr, 16));
        if (value & hardware::aux::Abrasive_Valve) return true;
    }
    return false;
}

struct Ending {
    int status;
    std::string trace;
};

// Plays the long run, sends `signal` once the valve is open, and returns how the
// program ended with its whole trace. The trace goes into a pipe: the program waits
// whenever the pipe is full, so it can never finish its run before the test has
// seen the valve open, however loaded the machine.
Ending signal_during_run(int signal, const std::string& trace_file) {
    std::remove(trace_file.c_str());
    if (mkfifo(trace_file.c_str(), 0600) != 0) return {-1, "cannot make the pipe " + trace_file};
    const pid_t child = fork();
    if (child == 0) {
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);  // the default action is wanted, the core file is not
        // Under the sanitizers the fatal signals must reach the program's own handler.
        setenv("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0", 1);
        execl(POLISHER, POLISHER, "--script", LONG_RUN, "--trace", trace_file.c_str(), nullptr);
        _exit(127);
    }
    // Not blocking: a program that ends before it opens the pipe must not hang the test.
    const int in = open(trace_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    std::string trace;
    std::size_t scanned = 0;  // the whole lines before here open no valve
    bool sent = false;
    int status = 0;
    bool ended = false;
    std::vector<char> block(1 << 16);
    while (in >= 0) {
        const ssize_t n = read(in, block.data(), block.size());
        if (n > 0) {
            trace.append(block.data(), static_cast<std::size_t>(n));
            const std::size_t lines_end = trace.rfind('\n') + 1;  // 0 when there is no whole line yet
            if (!sent && lines_end > scanned && valve_opened(trace.substr(scanned, lines_end - scanned))) {
                kill(child, signal);
                sent = true;
            }
            scanned = std::max(scanned, lines_end);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{in, POLLIN, 0};
            poll(&p, 1, 10);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (ended) {
            break;  // no writer left and everything read
        } else {
            // No writer (yet, or any more): the program may not have opened the pipe.
            ended = waitpid(child, &status, WNOHANG) == child;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (in >= 0) close(in);
    if (!ended) waitpid(child, &status, 0);
    return {status, trace};
}

class ExitSignal : public testing::TestWithParam<int> {};

TEST_P(ExitSignal, RunsTheExitSequenceAndEndsWithStatusZero) {
    const Ending e = signal_during_run(GetParam(), "signal_" + std::to_string(GetParam()) + ".trace");
    ASSERT_TRUE(WIFEXITED(e.status)) << "ended by signal " << WTERMSIG(e.status);
    EXPECT_EQ(WEXITSTATUS(e.status), 0);
    EXPECT_TRUE(valve_opened(e.trace));
    EXPECT_EQ(test_support::exit_tail_problem(e.trace), "");
}

INSTANTIATE_TEST_SUITE_P(Terminating, ExitSignal, testing::Values(SIGTERM, SIGINT, SIGHUP));

// Outside a script, with chip 0 never reporting a stop: the exit sequence waits
// out that stop's bound (half a second, the chip being at rest), and a second
// signal meanwhile neither starts it again nor ends the program another way. The
// journal tells (a trace of the wait's status reads runs to megabytes).
TEST(ExitSignalTwice, TheSecondOneDuringTheExitSequenceChangesNothing) {
    const std::string journal = "signal_twice.journal";
    std::remove(journal.c_str());
    const pid_t child = fork();
    if (child == 0) {
        [[maybe_unused]] std::FILE* quiet = std::freopen("/dev/null", "w", stderr);  // Qt chatter
        execl(POLISHER, POLISHER, "--journal", journal.c_str(), "--fault", "chip0-never-completes", nullptr);
        _exit(127);
    }
    // The return after start-up comes from a handler: the program is in its loop.
    int status = 0;
    while (read_file(journal).find("return to home started: polish axis") == std::string::npos) {
        ASSERT_NE(waitpid(child, &status, WNOHANG), child) << "ended during start-up";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // inside the wait for chip 0
    kill(child, SIGINT);
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string lines = read_file(journal);
    const std::string exit_line = "exit: asked for by signal SIGTERM\n";
    const std::size_t at = lines.find(exit_line);
    ASSERT_NE(at, std::string::npos) << lines;
    EXPECT_EQ(lines.find(" exit: ", at + exit_line.size()), std::string::npos) << lines;  // once
}

// A signal that is already there when the program begins (its starter had it blocked)
// is taken once start-up is over, with the exit sequence, like any other.
TEST(ExitSignalEarly, IsTakenTheOrderlyWay) {
    const std::string script = "signal_early.script", trace = "signal_early.trace";
    std::ofstream(script) << "click xMain.Command2\nclick Traj_form.Run_Main\nwait 10min\n";
    std::remove(trace.c_str());
    const pid_t child = fork();
    if (child == 0) {
        sigset_t interrupt;
        sigemptyset(&interrupt);
        sigaddset(&interrupt, SIGINT);
        sigprocmask(SIG_BLOCK, &interrupt, nullptr);
        raise(SIGINT);  // waits, blocked, through the exec
        execl(POLISHER, POLISHER, "--script", script.c_str(), "--trace", trace.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test_support::exit_tail_problem(read_file(trace)), "");
}

class FatalSignal : public testing::TestWithParam<int> {};

TEST_P(FatalSignal, ClosesTheValveWithOneWriteAndEndsByTheSignal) {
    const Ending e = signal_during_run(GetParam(), "signal_" + std::to_string(GetParam()) + ".trace");
    ASSERT_TRUE(WIFSIGNALED(e.status)) << "exited with status " << WEXITSTATUS(e.status);
    EXPECT_EQ(WTERMSIG(e.status), GetParam());
    const auto safe = hardware::trace_line('W', hardware::Aux_Port, hardware::aux::Rotary_Drive);
    const std::string last_line(safe.begin(), safe.end());
    ASSERT_GE(e.trace.size(), last_line.size());
    EXPECT_EQ(e.trace.size() % last_line.size(), 0u);  // whole lines only
    EXPECT_EQ(e.trace.substr(e.trace.size() - last_line.size()), last_line);
    EXPECT_TRUE(valve_opened(e.trace.substr(0, e.trace.size() - last_line.size())));
}

INSTANTIATE_TEST_SUITE_P(Crash, FatalSignal, testing::Values(SIGSEGV, SIGABRT));

}  // namespace
