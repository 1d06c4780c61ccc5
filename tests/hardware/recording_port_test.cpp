#include <gtest/gtest.h>

#include <unistd.h>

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

// Each line reaches the file at once, so a trace is complete however the program ends.
TEST(RecordingPort, FileIsFlushedAfterEveryLine) {
    platform::VirtualClock clock;
    ScriptedPort card(clock);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    hardware::RecordingPort recorder(card, file);
    const auto on_disk = [&] {
        char buffer[64] = {};
        const ssize_t n = pread(fileno(file), buffer, sizeof buffer - 1, 0);
        return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    recorder.Out32(0x183, 0xC1);
    EXPECT_EQ(on_disk(), "W 183 C1\n");
    recorder.Inp32(0x180);
    EXPECT_EQ(on_disk(), "W 183 C1\nR 180 00\n");
    EXPECT_EQ(recorder.text(), "");
    std::fclose(file);
}

}  // namespace
