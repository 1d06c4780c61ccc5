// The crash guard in a forked child (death tests): what the shared file shows after
// the fatal signal, and how the process ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "hardware/crash_guard.h"
#include "hardware/recording_port.h"
#include "support/scripted_port.h"

namespace {

// Everything lands in one file, in order: the guard's port writes as "O ..." lines.
int file_fd = -1;

void out_to_file(std::uint16_t address, std::uint8_t value) {
    const auto line = hardware::trace_line('O', address, value);
    [[maybe_unused]] const ssize_t n = write(file_fd, line.data(), line.size());
}

void handler_before(int) {
    const char mark[] = "earlier handler\n";
    [[maybe_unused]] const ssize_t n = write(file_fd, mark, sizeof mark - 1);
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
    hardware::Crash_Guard guard(out_to_file, &recorder);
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
    for (const Case& c : cases) {
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        file_fd = fileno(file);
        const std::string safe_write = "W 1A0 01\nO 1A0 02\nW 181 FB\nW 1A0 02\n";
        if (c.earlier_handler) {
            EXPECT_EXIT(
                {
                    std::signal(c.signal, handler_before);
                    crash(c.signal);
                },
                testing::ExitedWithCode(3), "")
                << c.signal;
            EXPECT_EQ(contents(file), safe_write + "earlier handler\n") << c.signal;
        } else {
            EXPECT_EXIT(
                {
                    std::signal(c.signal, SIG_DFL);  // a sanitizer's handler would be the earlier one
                    crash(c.signal);
                },
                testing::KilledBySignal(c.signal), "")
                << c.signal;
            EXPECT_EQ(contents(file), safe_write) << c.signal;
        }
        std::fclose(file);
    }
}

}  // namespace
