// The window-timer contract of timer.h, on both schedulers: virtual time and
// Qt's event loop. Nothing here measures real time; each case waits (bounded)
// for a condition.
#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/qt_timers.h"
#include "platform/virtual_timers.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

struct OnVirtualTime {
    VirtualClock clock;
    VirtualTimers timers{clock};
    // Runs ticks until `done` holds (at most 5 s of virtual time).
    void run_until(const std::function<bool()>& done) { timers.run_until(clock.now() + 5s, done); }
};

struct OnQtLoop {
    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QtTimers timers;
    // Runs the event loop until `done` holds, looked at every millisecond, at most 5 s.
    void run_until(const std::function<bool()>& done) {
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (done()) QCoreApplication::quit();
        });
        look.start(1);
        QTimer::singleShot(5000, &app, &QCoreApplication::quit);
        app.exec();
    }
};

template <class Scheduler>
struct TimerContract : ::testing::Test {
    Scheduler s;
};
using Schedulers = ::testing::Types<OnVirtualTime, OnQtLoop>;
TYPED_TEST_SUITE(TimerContract, Schedulers);

TYPED_TEST(TimerContract, StartsDisabledWithInterval0AndKeepsTheWindowTimerRange) {
    auto t = this->s.timers.make([] {});
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(t->interval(), 0);
    t->set_interval(70000);
    EXPECT_EQ(t->interval(), 65535);
    t->set_interval(-5);
    EXPECT_EQ(t->interval(), 0);
}

// An enabled timer with interval 0 stays silent while another one ticks; a timer
// destroyed from its own handler never ticks again.
TYPED_TEST(TimerContract, Interval0IsSilentAndADestroyedTimerStops) {
    int zero_ticks = 0;
    int ticks = 0;
    auto zero = this->s.timers.make([&] { ++zero_ticks; });
    zero->set_enabled(true);
    std::unique_ptr<Timer> five;
    five = this->s.timers.make([&] {
        if (++ticks == 3) five.reset();
    });
    five->set_interval(5);
    five->set_enabled(true);
    this->s.run_until([&] { return ticks >= 3; });
    int after_ticks = 0;  // the loop goes on a while after the destruction
    auto counter = this->s.timers.make([&] { ++after_ticks; });
    counter->set_interval(20);
    counter->set_enabled(true);
    this->s.run_until([&] { return after_ticks >= 2; });
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(zero_ticks, 0);
    EXPECT_TRUE(zero->enabled());
}

// A handler that disables its own timer gets no further tick.
TYPED_TEST(TimerContract, AHandlerMayDisableItsOwnTimer) {
    int ticks = 0;
    std::unique_ptr<Timer> t;
    t = this->s.timers.make([&] {
        ++ticks;
        t->set_enabled(false);
    });
    t->set_interval(2);
    t->set_enabled(true);
    int other_ticks = 0;
    auto other = this->s.timers.make([&] { ++other_ticks; });
    other->set_interval(10);
    other->set_enabled(true);
    this->s.run_until([&] { return other_ticks >= 3; });
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(t->enabled());
}

}  // namespace
}  // namespace platform
