// The program itself writing its history: killed at random moments during a run, and two
// programs on one file at once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "fixture.h"

namespace history_test {
namespace {

pid_t start(const std::string& script, const std::string& db) {
    const pid_t child = fork();
    if (child == 0) {
        if (freopen("/dev/null", "w", stderr) == nullptr || freopen("/dev/null", "w", stdout) == nullptr) _exit(126);
        execl(POLISHER, POLISHER, "--script", script.c_str(), "--history", db.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

int status_of(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// The newest session's run, once the writer has put it in the file (polled, as the
// program's speed depends on the machine's load).
bool run_begun(const std::string& db, std::int64_t session) {
    for (int i = 0; i < 2000; ++i) {
        if (fs::exists(db)) {
            try {
                if (number(db, "SELECT count(*) FROM runs WHERE session = " + std::to_string(session)) > 0) return true;
            } catch (const std::exception&) {
                // Being made: asked again.
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Each kill leaves a whole file; the next start closes what it cut off as interrupted.
TEST_F(InFolder, KilledAtRandomMomentsTheFileStaysWholeAndTheCutOffIsClosed) {
    std::mt19937 random(2025);
    // Both axes stroke for seconds of wall time; the polish run never ends by itself.
    std::uniform_int_distribution<int> after_ms(0, 300);
    constexpr int trials = 50;
    int killed = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        const pid_t child = start(LONG_RUN, db);
        ASSERT_TRUE(run_begun(db, trial)) << "trial " << trial;
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms(random)));
        kill(child, SIGKILL);
        if (WIFSIGNALED(status_of(child))) ++killed;
        ASSERT_EQ(text(db, "PRAGMA integrity_check"), "ok") << "trial " << trial;
    }
    EXPECT_EQ(killed, trials);
    ASSERT_EQ(WEXITSTATUS(status_of(start(SHORT_RUN, db))), 0);
    EXPECT_EQ(number(db, "SELECT count(*) FROM sessions"), trials + 1);
    EXPECT_EQ(number(db, "SELECT count(*) FROM sessions WHERE how_ended = 'interrupted'"), trials);
    EXPECT_EQ(number(db, "SELECT count(*) FROM sessions WHERE ended IS NULL OR last_seen < started OR ended < started"), 0);
    EXPECT_GE(number(db, "SELECT count(*) FROM runs WHERE end_reason = 'interrupted'"), trials);
    EXPECT_EQ(number(db, "SELECT count(*) FROM runs WHERE ended IS NULL OR ended < started"), 0);
    // A run cut off keeps the strokes it was last seen with.
    EXPECT_GT(number(db, "SELECT max(strokes_end) FROM runs WHERE end_reason = 'interrupted'"), 0);
}

TEST_F(InFolder, TwoProgramsOnOneFileAtOnce) {
    const pid_t a = start(SHORT_RUN, db);
    const pid_t b = start(SHORT_RUN, db);
    EXPECT_EQ(WEXITSTATUS(status_of(a)), 0);
    EXPECT_EQ(WEXITSTATUS(status_of(b)), 0);
    EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(text(db, "SELECT group_concat(how_ended, '|') FROM sessions"), "Traj_form.Exit|Traj_form.Exit");
    EXPECT_EQ(number(db, "SELECT count(DISTINCT session) FROM runs"), 2);
    EXPECT_EQ(number(db, "SELECT value FROM counters WHERE name = 'strokes'"),
              number(db, "SELECT sum(strokes_end - strokes_start) FROM runs"));
}

}  // namespace
}  // namespace history_test
