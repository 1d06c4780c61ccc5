// The program's output files as a user meets them: a trace or journal on a pipe whose
// reader leaves or never comes, a start refused with the user's files untouched, many
// sessions on one journal, and paths that are not there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "exit_tail.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Outputs : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    fs::path fifo(const std::string& name) const {
        EXPECT_EQ(mkfifo((dir / name).c_str(), 0600), 0);
        return dir / name;
    }
    // The program with `args`, stderr into err.txt, in the test's folder.
    pid_t spawn(const std::vector<std::string>& args) const {
        const std::string err = (dir / "err.txt").string();
        const pid_t child = fork();
        if (child == 0) {
            const int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            std::vector<char*> argv{const_cast<char*>(POLISHER)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(POLISHER, argv.data());
            _exit(127);
        }
        return child;
    }
    // Its wait status, or -1 when it has not ended within `limit` (it is then killed).
    static int ended_within(pid_t child, std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(child, &status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() > until) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(2ms);
        }
        return status;
    }
    // Waits until `child` catches SIGTERM (its exit signals are in force), so that a signal sent
    // then tests the program and not how fast a loaded machine starts it.
    static void wait_until_catching(pid_t child) {
        const std::string status_file = "/proc/" + std::to_string(child) + "/status";
        const unsigned long long sigterm = 1ull << (SIGTERM - 1);
        for (auto until = std::chrono::steady_clock::now() + 30s; std::chrono::steady_clock::now() < until;) {
            std::ifstream status(status_file);
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigCgt:") && (std::stoull(line.substr(7), nullptr, 16) & sigterm) != 0) return;
            std::this_thread::sleep_for(2ms);
        }
    }
    int run(const std::vector<std::string>& args) const { return ended_within(spawn(args), 60s); }
    std::string err() const { return contents(dir / "err.txt"); }

    const fs::path dir = fs::temp_directory_path() / ("outputs_test_" + std::to_string(getpid()));
};

// The valve open and the drive on when the reader goes; the session runs to its EXIT.
const std::string run_script =
    "click xMain.Command2\n"
    "click Traj_form.Apply_Abrasive_During_Run\n"
    "click Traj_form.Run_Rotary_Drive\n"
    "click Traj_form.Run_Main\n"
    "wait 1s\n"
    "click Traj_form.Run_Rotary_Drive\n"
    "wait 1s\n"
    "click Traj_form.Run_Rotary_Drive\n";

// A reader that takes the first bytes and leaves: every later write meets a broken pipe,
// which is a write error like a full disk, never the end of the program by SIGPIPE.
TEST_F(Outputs, APipeWhoseReaderLeavesIsAWriteError) {
    struct Case {
        std::string fifo_option, file_option;
        std::string status_line;  // what the status line ends in
        int status;
        std::string told;  // on stderr
    };
    for (const Case& c :
         {Case{"--journal", "--trace", "journal off: cannot write " + (dir / "out.fifo").string() + ": Broken pipe", 0, ""},
          Case{"--trace", "--journal", "Simulated card", 1, "Broken pipe; the trace is incomplete"}}) {
        SCOPED_TRACE(c.fifo_option);
        const fs::path script = file("run.script", run_script + "expect-status-has Traj_form \"" + c.status_line +
                                                       "\"\nclick Traj_form.Exit\n");
        const fs::path pipe = fifo("out.fifo"), other = dir / "other";
        const int in = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const pid_t child = spawn({"--script", script.string(), "--real-time", c.fifo_option, pipe.string(),
                                   c.file_option, other.string()});
        char byte;
        for (pollfd p{in, POLLIN, 0}; read(in, &byte, 1) != 1;) poll(&p, 1, 10);
        close(in);
        const int status = ended_within(child, 30s);
        ASSERT_TRUE(WIFEXITED(status)) << (WIFSIGNALED(status) ? WTERMSIG(status) : status);
        EXPECT_EQ(WEXITSTATUS(status), c.status) << err();
        EXPECT_NE(err().find(c.told), std::string::npos) << err();
        if (c.file_option == "--trace") EXPECT_EQ(test_support::exit_tail_problem(contents(other)), "");
        else EXPECT_NE(contents(other).find("] exit: asked for by Traj_form.Exit\n"), std::string::npos);
        fs::remove(pipe);
    }
}

// A journal FIFO nobody reads is not waited for; a trace FIFO is, and a script FIFO's writer
// too, but a signal ends the wait.
TEST_F(Outputs, AFifoWithoutReaderHoldsNothingUp) {
    const fs::path pipe = fifo("nobody.fifo");
    const fs::path script = file("s.script", "expect-status-has xMain \"journal off: no reader on the FIFO\"\n");
    EXPECT_EQ(ended_within(spawn({"--script", script.string(), "--journal", pipe.string()}), 5s), 0) << err();

    const pid_t waiting = spawn({"--script", script.string(), "--trace", pipe.string()});
    wait_until_catching(waiting);
    kill(waiting, SIGTERM);
    const int status = ended_within(waiting, 2s);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(err().find("had no reader when a signal ended the program"), std::string::npos) << err();

    // A script FIFO with no writer: the same, before anything has run.
    const pid_t reading = spawn({"--script", pipe.string()});
    wait_until_catching(reading);
    kill(reading, SIGTERM);
    const int read_status = ended_within(reading, 2s);
    ASSERT_TRUE(WIFEXITED(read_status)) << read_status;
    EXPECT_EQ(WEXITSTATUS(read_status), 2);
    EXPECT_NE(err().find("had no writer when a signal ended the program"), std::string::npos) << err();

    // The operator's program starts with it and ends by SIGTERM the orderly way.
    const fs::path trace = dir / "operator.trace";
    const pid_t program = spawn({"--journal", pipe.string(), "--trace", trace.string()});
    for (auto until = std::chrono::steady_clock::now() + 10s;
         contents(trace).find("W 1A0") == std::string::npos && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(5ms);
    kill(program, SIGTERM);
    EXPECT_EQ(ended_within(program, 10s), 0) << err();
    EXPECT_EQ(test_support::exit_tail_problem(contents(trace)), "");
}

// Refused before any file is opened: the journal keeps every byte, however it is named.
TEST_F(Outputs, ARefusedStartTouchesNothing) {
    const std::string kept = "2026-12-22T07:58:02.113+01:00 [1 Simulated card] program started\n";
    const fs::path journal = file("J.log", kept), script = file("s.script", "wait 1s\n");
    fs::create_symlink(journal, dir / "link.log");
    fs::create_directories(dir / "state" / "polisher");
    const fs::path usual = file("state/polisher/journal.log", kept);
    setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);  // the operator's default journal
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--script", script.string(), "--trace", journal.string(), "--journal", journal.string()},
          {"--script", script.string(), "--trace", (dir / "link.log").string(), "--journal", journal.string()},
          {"--trace", usual.string()}, {"--trace", script.string(), "--script", script.string()},
          {"--script", script.string(), "--trace", journal.string(), "--machine-model", journal.string()},
          {"--script", script.string(), "--machine-model", (dir / "link.log").string(), "--journal", journal.string()}}) {
        EXPECT_EQ(run(args), 2 << 8) << args[1];
        EXPECT_NE(err().find("needs a file of its own"), std::string::npos) << err();
        EXPECT_EQ(contents(journal), kept);
        EXPECT_EQ(contents(usual), kept);
        EXPECT_EQ(contents(script), "wait 1s\n");
    }
}

// Refusals for what is not there, made inside the test's own folder.
TEST_F(Outputs, PathsThatAreNotThere) {
    const fs::path script = file("s.script", "wait 1s\n"), missing = dir / "missing";
    EXPECT_EQ(run({"--script", (missing / "x.script").string()}), 2 << 8);
    EXPECT_NE(err().find((missing / "x.script").string()), std::string::npos) << err();
    EXPECT_EQ(run({"--script", script.string(), "--trace", (missing / "t").string()}), 2 << 8);
    EXPECT_NE(err().find("cannot write the trace file " + (missing / "t").string()), std::string::npos) << err();
    EXPECT_FALSE(fs::exists(missing));
}

// Many sessions at once on one journal: it rotates at its limit whoever writes, and every
// line is whole and tells its session.
TEST_F(Outputs, SessionsShareOneJournal) {
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "click Traj_form.Run_Main\nclick Traj_form.Run_Main\n";
    const fs::path script = file("runs.script", "click xMain.Command2\n" + lines), journal = dir / "shared.log";
    std::vector<pid_t> sessions;
    for (int i = 0; i < 40; ++i) sessions.push_back(spawn({"--script", script.string(), "--journal", journal.string()}));
    for (const pid_t s : sessions) EXPECT_EQ(ended_within(s, 120s), 0);
    const std::regex line(R"(2000-01-01T00:00:\d\d\.\d{3} \[(\d+) Simulated card\] [^\n]+)");
    std::size_t whole = 0;
    for (const fs::path& f : {fs::path(journal.string() + ".1"), journal}) {
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), 1024u * 1024u) << f;
        std::istringstream in(contents(f));
        for (std::string l; std::getline(in, l); ++whole) ASSERT_TRUE(std::regex_match(l, line)) << l;
    }
    EXPECT_GT(whole, 4000u);
}

}  // namespace
