// The crash guard in a forked child (death tests): what the trace file and the
// port show after the fatal signal, and how the process ended.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "hardware/crash_guard.h"
#include "hardware/recording_port.h"
#include "support/scripted_port.h"

namespace {

// The trace goes to one file; the guard's port writes go to another as "O ..." lines,
// each followed by how much of the trace was in its file at that moment.
int file_fd = -1;
int port_fd = -1;

void out_to_file(std::uint16_t address, std::uint8_t value) {
    const auto line = hardware::trace_line('O', address, value);
    struct stat trace {};
    fstat(file_fd, &trace);
    const char at[] = {static_cast<char>('0' + trace.st_size / 9), '\n'};  // whole lines, fewer than ten here
    [[maybe_unused]] const ssize_t n = write(port_fd, line.data(), line.size());
    [[maybe_unused]] const ssize_t m = write(port_fd, at, sizeof at);
}

void handler_before(int) {
    const char mark[] = "earlier handler\n";
    [[maybe_unused]] const ssize_t n = write(port_fd, mark, sizeof mark - 1);
    _exit(3);
}

std::string contents(std::FILE* file) {
    char buffer[256] = {};
    const ssize_t n = pread(fileno(file), buffer, sizeof buffer - 1, 0);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// One session: a flushed access, one held back, then the signal.
void crash(int signal) {
    platform::VirtualClock clock;
    test_support::ScriptedPort card(clock);
    hardware::RecordingPort recorder(card, file_fd, 1024);
    hardware::CrashGuard guard(out_to_file, &recorder);
    recorder.Out32(0x1A0, 0x01);
    recorder.flush();
    recorder.Out32(0x181, 0xFB);
    std::raise(signal);
}

TEST(CrashGuardDeathTest, OneSafeWriteRecordedAfterWhatWasHeldBackThenTheSignalAsBefore) {
    struct Case {
        int signal;
        bool earlier_handler;
    };
    const Case cases[] = {{SIGSEGV, false}, {SIGABRT, false}, {SIGFPE, false}, {SIGBUS, true}, {SIGILL, true}};
    // The port is written first, while the trace file holds only the flushed line.
    const std::string trace = "W 1A0 01\nW 181 FB\nW 1A0 02\n", port = "O 1A0 02\n1\n";
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        std::FILE* port_file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        ASSERT_NE(port_file, nullptr);
        file_fd = fileno(file);
        port_fd = fileno(port_file);
        if (c.earlier_handler) {
            EXPECT_EXIT(
                {
                    std::signal(c.signal, handler_before);
                    crash(c.signal);
                },
                testing::ExitedWithCode(3), "")
                << c.signal;
            EXPECT_EQ(contents(port_file), port + "earlier handler\n") << c.signal;
        } else {
            EXPECT_EXIT(
                {
                    std::signal(c.signal, SIG_DFL);  // a sanitizer's handler would be the earlier one
                    crash(c.signal);
                },
                testing::KilledBySignal(c.signal), "")
                << c.signal;
            EXPECT_EQ(contents(port_file), port) << c.signal;
        }
        EXPECT_EQ(contents(file), trace) << c.signal;
        std::fclose(port_file);
        std::fclose(file);
    }
}

}  // namespace
