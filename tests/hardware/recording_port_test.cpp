#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <string>

#include "hardware/recording_port.h"
#include "support/scripted_port.h"

namespace {

using test_support::ScriptedPort;

TEST(RecordingPort, OneLinePerAccessPassedThrough) {
    platform::VirtualClock clock;
    ScriptedPort card(clock);
    card.data({0xC4});
    hardware::RecordingPort recorder(card);
    recorder.Out32(0x181, 0xFB);
    recorder.Out32(0x1A0, 0x0);
    EXPECT_EQ(recorder.Inp32(0x180), 0xC4);
    EXPECT_EQ(recorder.text(), "W 181 FB\nW 1A0 00\nR 180 C4\n");
    EXPECT_EQ(card.writes, 2);
    EXPECT_EQ(card.reads, 1);
    recorder.clear();
    EXPECT_EQ(recorder.text(), "");
}

// The file gets whole blocks as they fill, and the rest on flush (after every handler, at exit).
TEST(RecordingPort, FileIsWrittenInBlocksAndOnFlush) {
    platform::VirtualClock clock;
    ScriptedPort card(clock);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const auto on_disk = [&] {
        char buffer[64] = {};
        const ssize_t n = pread(fileno(file), buffer, sizeof buffer - 1, 0);
        return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    {
        hardware::RecordingPort recorder(card, fileno(file), 18);
        recorder.Out32(0x183, 0xC1);
        EXPECT_EQ(on_disk(), "");
        recorder.Inp32(0x180);
        EXPECT_EQ(on_disk(), "W 183 C1\nR 180 00\n");
        recorder.Out32(0x1A0, 0x05);
        EXPECT_EQ(on_disk(), "W 183 C1\nR 180 00\n");
        recorder.flush();
        EXPECT_EQ(on_disk(), "W 183 C1\nR 180 00\nW 1A0 05\n");
        recorder.Out32(0x1A0, 0x00);
        EXPECT_EQ(recorder.write_error(), 0);
    }
    EXPECT_EQ(on_disk(), "W 183 C1\nR 180 00\nW 1A0 05\nW 1A0 00\n");
    std::fclose(file);
}

// A fatal signal writes what the file lacks, then its own line. One that came
// right after a flush's write, before the flush let go of the block, finds some
// or all of the block in the file already: it is not written twice. A pipe
// cannot tell what it holds: the whole block goes again.
TEST(RecordingPort, InASignalHandlerWritesOnlyWhatTheFileLacks) {
    struct Case {
        const char* name;
        std::size_t already;  // bytes of the pending block the interrupted flush got into the file
        bool pipe;
    };
    const Case cases[] = {
        {"nothing flushed yet", 0, false},
        {"a flush cut short after part of its write", 9, false},
        {"a flush cut short after all of its write", 18, false},
        {"a pipe, after part of its write", 9, true},
    };
    const std::string flushed = "W 1A0 01\n", pending = "W 181 FB\nW 181 FF\n";
    const auto safe = hardware::trace_line('W', 0x1A0, 0x02);
    for (const Case& c : cases) {
        platform::VirtualClock clock;
        ScriptedPort card(clock);
        int ends[2] = {-1, -1};
        std::FILE* file = nullptr;
        if (c.pipe) {
            ASSERT_EQ(pipe(ends), 0);
        } else {
            file = std::tmpfile();
            ASSERT_NE(file, nullptr);
            ends[0] = ends[1] = fileno(file);
        }
        hardware::RecordingPort recorder(card, ends[1], 1024);
        recorder.Out32(0x1A0, 0x01);
        recorder.flush();
        recorder.Out32(0x181, 0xFB);
        recorder.Out32(0x181, 0xFF);
        ASSERT_EQ(write(ends[1], pending.data(), c.already), static_cast<ssize_t>(c.already));
        recorder.flush_in_signal_handler(safe);

        char buffer[256] = {};
        const ssize_t n = c.pipe ? read(ends[0], buffer, sizeof buffer) : pread(ends[0], buffer, sizeof buffer, 0);
        const std::string expected = flushed + pending.substr(0, c.already) + (c.pipe ? pending : pending.substr(c.already)) +
                                     std::string(safe.begin(), safe.end());
        EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), expected) << c.name;
        if (c.pipe) {
            close(ends[0]);
            close(ends[1]);
        } else {
            std::fclose(file);
        }
    }
}

// A full disk: the error is kept, the card still sees every access.
TEST(RecordingPort, WriteErrorIsKeptAndAccessesPassOn) {
    platform::VirtualClock clock;
    ScriptedPort card(clock);
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    hardware::RecordingPort recorder(card, full, 18);
    for (int i = 0; i < 5; ++i) recorder.Out32(0x1A0, 0x01);
    EXPECT_EQ(recorder.write_error(), ENOSPC);
    recorder.flush();
    EXPECT_EQ(recorder.write_error(), ENOSPC);
    EXPECT_EQ(card.writes, 5);
    close(full);
}

}  // namespace
