// A wait on the real clock sleeps in Qt's loop until its next event. A
// terminating signal, noted in its pipe, must wake it so that the player can
// take the signal at once, however long the wait: without the wake this test
// hangs until its timeout.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/clock.h"
#include "script/pace.h"

namespace {

using namespace std::chrono_literals;

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1;
}

TEST(RealPace, AWaitIsWokenByItsPipe) {
    int argc = 1;
    char name[] = "pace_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    platform::RealClock clock;
    script::Real_Pace pace(clock, ends[0]);
    // Written once the loop is asleep: nothing else is due for an hour.
    std::thread signal_noted([&] {
        std::this_thread::sleep_for(100ms);
        [[maybe_unused]] const ssize_t n = write(ends[1], "x", 1);
    });
    EXPECT_TRUE(pace.run_until(clock.now() + 1h, [&] { return readable(ends[0]); }));
    signal_noted.join();
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
