// Where --trace may write, and what it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/clock.h"
#include "support/scripted_port.h"
#include "trace_file.h"

namespace {

namespace fs = std::filesystem;

// Opens the file afresh at each call, so it sees what has reached the file and not what a port
// still holds back. A file that cannot be opened reads as empty.
std::string contents(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class TraceFile : public testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier run with the same process id may have left; a missing directory
        // is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The temporary stream closes at the end of the statement, so the script is complete
        // before a test reads it.
        std::ofstream(script) << "wait 1s\n";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The process id keeps test processes running side by side apart. dir must stay declared
    // before script, which is built from it.
    const fs::path dir = fs::temp_directory_path() / ("trace_file_test_" + std::to_string(getpid()));
    const fs::path script = dir / "session.script";
    platform::VirtualClock clock;
    test_support::ScriptedPort card{clock};
};

// However the script is named, the trace may not overwrite it; the script stays whole.
TEST_F(TraceFile, TheScriptItselfIsRefused) {
    // A hard link is a second name of the same file, so comparing path names alone would not catch
    // it.
    fs::create_hard_link(script, dir / "hard");
    fs::create_symlink(script, dir / "soft");
    // The detour through sub/.. resolves only if sub exists.
    fs::create_directories(dir / "sub");
    for (const fs::path& trace : {script, dir / "sub" / ".." / "session.script", dir / "hard", dir / "soft"}) {
        app::TracedPort traced(card, trace.string(), script.string());
        EXPECT_FALSE(traced.ok()) << trace;
        EXPECT_NE(traced.error().find("is the script"), std::string::npos) << traced.error();
        // Shows that the refusal comes before the file is opened for writing, which would have
        // emptied it.
        EXPECT_EQ(contents(script), "wait 1s\n") << trace;
    }
}

TEST_F(TraceFile, AnotherFileIsReplacedByTheTrace) {
    const fs::path trace = dir / "old.trace";
    // Longer than the new trace, so old text would remain visible if the file were not truncated.
    std::ofstream(trace) << "an older and longer trace\n";
    {
        app::TracedPort traced(card, trace.string(), script.string());
        ASSERT_TRUE(traced.ok()) << traced.error();
        traced.port().Out32(0x1A0, 0x05);
        traced.flush();
        EXPECT_EQ(contents(trace), "W 1A0 05\n");
        // No flush follows this write; it must reach the file when the port goes out of scope.
        traced.port().Out32(0x1A0, 0x00);
        EXPECT_FALSE(traced.write_failed());
    }
    EXPECT_EQ(contents(trace), "W 1A0 05\nW 1A0 00\n");
}

TEST_F(TraceFile, AFileThatCannotBeOpenedIsRefused) {
    // One path lacks its parent directory, the other is itself a directory.
    for (const fs::path& trace : {dir / "missing" / "x.trace", dir}) {
        app::TracedPort traced(card, trace.string(), script.string());
        EXPECT_FALSE(traced.ok()) << trace;
        // Position 0 means the message starts with this text; the reason after the colon is left
        // open.
        EXPECT_EQ(traced.error().find("cannot write the trace file " + trace.string() + ": "), 0u) << traced.error();
    }
}

// After a handler the file gets what was recorded, at most every flush period of real time.
TEST_F(TraceFile, HandlersWriteOutAtMostEveryFlushPeriod) {
    using namespace std::chrono_literals;
    const fs::path trace = dir / "paced.trace";
    app::TracedPort traced(card, trace.string(), script.string());
    ASSERT_TRUE(traced.ok()) << traced.error();
    const platform::Duration start = 1h;
    traced.port().Out32(0x1A0, 0x01);
    traced.after_handler(start);
    EXPECT_EQ(contents(trace), "W 1A0 01\n") << "the first handler writes out";
    traced.port().Out32(0x1A0, 0x02);
    // One nanosecond short of the period writes nothing, the exact period does. The skipped call
    // does not restart the period, which runs from the last write.
    traced.after_handler(start + app::TracedPort::flush_period - 1ns);
    EXPECT_EQ(contents(trace), "W 1A0 01\n") << "too soon after the last write";
    traced.after_handler(start + app::TracedPort::flush_period);
    EXPECT_EQ(contents(trace), "W 1A0 01\nW 1A0 02\n");
}

}  // namespace
