// Where --trace may write, and what it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    const fs::path dir = fs::temp_directory_path() / ("trace_file_test_" + std::to_string(getpid()));
    platform::VirtualClock clock;
    test_support::ScriptedPort card{clock};
};

TEST_F(TraceFile, AnotherFileIsReplacedByTheTrace) {
    const fs::path trace = dir / "old.trace";
    std::ofstream(trace) << "an older and longer trace\n";
    {
        app::TracedPort traced(card, trace.string());
        ASSERT_TRUE(traced.ok()) << traced.error();
        traced.port().Out32(0x1A0, 0x05);
        traced.flush();
        EXPECT_EQ(contents(trace), "W 1A0 05\n");
        traced.port().Out32(0x1A0, 0x00);
        EXPECT_FALSE(traced.write_failed());
    }
    EXPECT_EQ(contents(trace), "W 1A0 05\nW 1A0 00\n");
}

TEST_F(TraceFile, AFileThatCannotBeOpenedIsRefused) {
    for (const fs::path& trace : {dir / "missing" / "x.trace", dir}) {
        app::TracedPort traced(card, trace.string());
        EXPECT_FALSE(traced.ok()) << trace;
        EXPECT_EQ(traced.error().find("cannot write the trace file " + trace.string() + ": "), 0u) << traced.error();
    }
}

// A FIFO is waited for until a reader comes, and something readable on the give-up descriptor
// (a signal in the exit signals' pipe) ends the wait instead of leaving the program stuck in open.
TEST_F(TraceFile, AFifoIsWaitedForUntilAReaderOrASignalComes) {
    const fs::path fifo = dir / "t.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int signal_pipe[2];
    ASSERT_EQ(pipe(signal_pipe), 0);
    {
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const int in = open(fifo.c_str(), O_RDONLY);
            char line[16] = {};
            EXPECT_EQ(read(in, line, sizeof line), 9);
            EXPECT_STREQ(line, "W 1A0 05\n");
            close(in);
        });
        app::TracedPort traced(card, fifo.string(), signal_pipe[0]);
        ASSERT_TRUE(traced.ok()) << traced.error();
        traced.port().Out32(0x1A0, 0x05);
        traced.flush();
        reader.join();
    }
    ASSERT_EQ(write(signal_pipe[1], "x", 1), 1);
    app::TracedPort traced(card, fifo.string(), signal_pipe[0]);
    EXPECT_FALSE(traced.ok());
    EXPECT_EQ(traced.error(), "the trace FIFO " + fifo.string() + " had no reader when a signal ended the program");
    close(signal_pipe[0]);
    close(signal_pipe[1]);
}

// After a handler the file gets what was recorded, at most every flush period of real time.
TEST_F(TraceFile, HandlersWriteOutAtMostEveryFlushPeriod) {
    using namespace std::chrono_literals;
    const fs::path trace = dir / "paced.trace";
    app::TracedPort traced(card, trace.string());
    ASSERT_TRUE(traced.ok()) << traced.error();
    const platform::Duration start = 1h;
    traced.port().Out32(0x1A0, 0x01);
    traced.after_handler(start);
    EXPECT_EQ(contents(trace), "W 1A0 01\n") << "the first handler writes out";
    traced.port().Out32(0x1A0, 0x02);
    traced.after_handler(start + app::TracedPort::flush_period - 1ns);
    EXPECT_EQ(contents(trace), "W 1A0 01\n") << "too soon after the last write";
    traced.after_handler(start + app::TracedPort::flush_period);
    EXPECT_EQ(contents(trace), "W 1A0 01\nW 1A0 02\n");
}

}  // namespace
