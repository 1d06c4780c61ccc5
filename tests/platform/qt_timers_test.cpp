#include "platform/qt_timers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace platform {
namespace {

// Real time on Qt's event loop; the loop is ended by the timers under test,
// with a generous safety limit so a broken timer fails instead of hanging.
class QtTimersTest : public ::testing::Test {
protected:
    void run_loop() {
        QTimer::singleShot(5000, &app, &QCoreApplication::quit);
        app.exec();
    }

    int argc = 1;
    char name[16] = "platform_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QtTimers timers;
};

TEST_F(QtTimersTest, NoTickIsDeliveredInsideAnotherHandler) {
    int inner_ticks = 0;
    int inner_ticks_during_outer = -1;
    auto inner = timers.make([&] { ++inner_ticks; });
    inner->set_interval(2);
    std::unique_ptr<Timer> outer;
    outer = timers.make([&] {
        outer->set_enabled(false);
        inner->set_enabled(true);
        const int before = inner_ticks;
        QEventLoop nested;  // a handler that (wrongly) spins a nested loop
        QTimer::singleShot(30, &nested, &QEventLoop::quit);
        nested.exec();
        inner_ticks_during_outer = inner_ticks - before;
        QTimer::singleShot(30, &app, &QCoreApplication::quit);
    });
    outer->set_interval(1);
    outer->set_enabled(true);
    run_loop();
    EXPECT_EQ(inner_ticks_during_outer, 0);
    EXPECT_GT(inner_ticks, 0);
}

}  // namespace
}  // namespace platform
