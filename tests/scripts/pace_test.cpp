// A wait on the real clock sleeps in Qt's loop until its next event. A
// terminating signal, noted in its pipe, must wake it so that the player can
// take the signal at once, however long the wait: without the wake this test
// hangs until its timeout.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "script/pace.h"

namespace {

using namespace std::chrono_literals;

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

std::vector<std::string> warnings;

void note_warning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) warnings.push_back(text.toStdString());
}

// Waits `span` on the real clock; a write to the pipe 100 ms in ends the wait.
bool woken_during(platform::Duration span) {
    int argc = 1;
    char name[] = "pace_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int ends[2];
    if (pipe(ends) != 0) return false;
    platform::RealClock clock;
    script::RealPace pace(clock, ends[0]);
    // Written once the loop is asleep: nothing else is due.
    std::thread signal_noted([&] {
        std::this_thread::sleep_for(100ms);
        [[maybe_unused]] const ssize_t n = write(ends[1], "x", 1);
    });
    const bool woken = pace.run_until(clock.now() + span, [&] { return readable(ends[0]); });
    signal_noted.join();
    close(ends[0]);
    close(ends[1]);
    return woken;
}

TEST(RealPace, AWaitIsWokenByItsPipe) { EXPECT_TRUE(woken_during(1h)); }

// Longer than a QTimer's int milliseconds: the end timer must not be refused
// (nor wrap to an early end).
TEST(RealPace, AWaitLongerThanATimerCanCountIsKeptWhole) {
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler(note_warning);
    EXPECT_TRUE(woken_during(1000h));
    qInstallMessageHandler(before);
    EXPECT_EQ(warnings, std::vector<std::string>{});
}

}  // namespace
