#include <gtest/gtest.h>

#include "monitor/ticks.h"

namespace {

using namespace std::chrono_literals;
using monitor::Duration;

TEST(Ticks, ValueScalesAreRoundAndHoldTheRange) {
    struct Case {
        std::int64_t lo, hi;
        int most;
        monitor::Scale want;
    };
    const Case cases[] = {
        {-510, 505, 6, {-600, 600, 200}},
        {-8800, 8800, 6, {-10000, 10000, 5000}},
        {0, 0, 6, {-1, 1, 1}},               // a flat line gets room around it
        {-48372, 57001, 6, {-60000, 60000, 20000}},
        {12, 13, 4, {12, 13, 1}},
        {-3, 1369, 5, {-500, 1500, 500}},
    };
    for (const Case& c : cases) {
        const monitor::Scale s = monitor::round_scale(c.lo, c.hi, c.most);
        EXPECT_EQ(s.lo, c.want.lo) << c.lo << ".." << c.hi;
        EXPECT_EQ(s.hi, c.want.hi) << c.lo << ".." << c.hi;
        EXPECT_EQ(s.step, c.want.step) << c.lo << ".." << c.hi;
        EXPECT_LE(static_cast<int>(s.ticks().size()), c.most + 1);
    }
}

TEST(Ticks, TimeTicksOnClockStepsFromZeroOn) {
    struct Case {
        Duration from, to;
        int most;
        Duration step;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {1203s + 300ms, 1263s + 300ms, 5, 15s, {"20:15", "20:30", "20:45", "21:00"}},
        {-50s, 10s, 6, 10s, {"0:00", "0:10"}},  // nothing before the start
        {59min, 61min + 30s, 3, 1min, {"59:00", "1:00:00", "1:01:00"}},
        {3s + 20ms, 4s, 4, 200ms, {"0:03.2", "0:03.4", "0:03.6", "0:03.8", "0:04.0"}},
        {0s, 10h, 6, 2h, {"0:00", "2:00:00", "4:00:00", "6:00:00", "8:00:00", "10:00:00"}},
    };
    for (const Case& c : cases) {
        const Duration step = monitor::time_step(c.to - c.from, c.most);
        EXPECT_EQ(step, c.step);
        std::vector<std::string> texts;
        for (const Duration t : monitor::time_ticks(c.from, c.to, step)) texts.push_back(monitor::clock_text(t, step));
        EXPECT_EQ(texts, c.texts);
    }
    EXPECT_EQ(monitor::clock_text(83s + 4ms, 1ms), "1:23.004");
    EXPECT_EQ(monitor::clock_format(30min, 15s), "m:ss");
    EXPECT_EQ(monitor::clock_format(2h, 200ms), "h:mm:ss.s");
}

}  // namespace
