#include "machine/events/run_progress.h"

#include <gtest/gtest.h>

#include "machine/events/describe.h"
#include "machine/events/position_readings.h"
#include "machine/events/status_line.h"
#include "support/scripted_port.h"

namespace {

using namespace std::chrono_literals;
using machine::Duration;
using RunEnd = machine::RunEndReason;
using machine::RunRecord;

// Time left is elapsed time divided by the strokes of this run, times the strokes remaining. For
// 110 done from 100, ten strokes took 60 s, so the 90 left need 540 s. With no stroke made in this
// run there is no mean, hence no estimate.
TEST(RunProgress, TimeLeftFromTheMeanStrokeTimeOfThisRun) {
    struct Case {
        std::int64_t done, at_start, total;
        Duration elapsed;
        std::optional<Duration> left;
        const char* words;
    };
    const Case cases[] = {
        {0, 0, 1611, 0s, std::nullopt, "run: 0 of 1611 strokes"},
        {233, 0, 1611, 1261s, Duration{1261s} * 1378 / 233, "run: 233 of 1611 strokes, about 2 h 4 min left"},
        {1, 0, 1611, 5400ms, Duration{5400ms} * 1610, "run: 1 of 1611 strokes, about 2 h 25 min left"},
        // Strokes of an earlier run count as done but not into the mean.
        {110, 100, 200, 60s, 540s, "run: 110 of 200 strokes, about 9 min left"},
        {100, 100, 200, 30s, std::nullopt, "run: 100 of 200 strokes"},
        {1611, 0, 1611, 8721s, 0s, "run: 1611 of 1611 strokes, about 0 s left"},
        // More strokes than the limit (the limit lowered during the run): nothing left.
        {50, 0, 40, 100s, 0s, "run: 50 of 40 strokes, about 0 s left"},
    };
    for (const Case& c : cases) {
        const auto p = machine::run_progress(c.done, c.at_start, c.total, c.elapsed);
        // Must be fatal: the next block dereferences p.left whenever an estimate is expected.
        ASSERT_EQ(p.left.has_value(), c.left.has_value()) << c.words;
        if (c.left) {
            EXPECT_NEAR(static_cast<double>(p.left->count()), static_cast<double>(c.left->count()), 1e3) << c.words;
        }
        EXPECT_EQ(machine::progress_words(p), c.words);
        EXPECT_LE(p.fraction(), 1.0);
    }
    EXPECT_DOUBLE_EQ(machine::run_progress(233, 0, 1611, 1s).fraction(), 233.0 / 1611);
}

// The mean leaves out a first stroke that took under 85 % of the second's time.
TEST(RunProgress, TimeLeftSkipsAFirstHalfStroke) {
    struct Case {
        const char* name;
        Duration first, second;  // when the first two strokes ended, from the start at 10 s
        std::int64_t done;
        Duration now;
        std::optional<Duration> left;
    };
    const Case cases[] = {
        {"before the second stroke", 2700ms, 0s, 1, 4s, std::nullopt},
        {"a first stroke from home", 3600ms, 8000ms, 2, 8000ms, Duration{4400ms} * 1609},
        {"later on", 3600ms, 8000ms, 101, 543600ms, Duration{5400ms} * 1510},
        {"a whole first stroke", 5400ms, 10800ms, 2, 10800ms, Duration{5400ms} * 1609},
        {"whole but dithered", 5000ms, 10600ms, 2, 10600ms, Duration{5300ms} * 1609},
    };
    for (const Case& c : cases) {
        RunRecord r;
        r.start({machine::Axis::Main, 0, 1611, {}}, 10s);
        r.count({machine::Axis::Main, 1}, 10s + c.first);
        if (c.done > 1) r.count({machine::Axis::Main, 2}, 10s + c.second);
        if (c.done > 2) r.count({machine::Axis::Main, static_cast<hardware::Long>(c.done)}, 10s + c.now);
        const auto p = r.progress(10s + c.now);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->elapsed, c.now) << c.name;
        ASSERT_EQ(p->left.has_value(), c.left.has_value()) << c.name;
        if (c.left) {
            EXPECT_NEAR(static_cast<double>(p->left->count()), static_cast<double>(c.left->count()), 1e3) << c.name;
        }
    }
}

// Durations round to the nearest minute from one minute up, so 59 min 40 s becomes "1 h", and a
// zero minutes part is left out.
TEST(RunProgress, DurationsInWords) {
    const std::pair<Duration, const char*> cases[] = {
        {0s, "0 s"}, {45s, "45 s"}, {59499ms, "59 s"}, {60s, "1 min"}, {21min + 20s, "21 min"},
        {59min + 40s, "1 h"}, {2h + 25min + 21s, "2 h 25 min"}, {10h, "10 h"},
    };
    for (auto [d, words] : cases) EXPECT_EQ(machine::duration_words(d), words) << words;
}

TEST(RunProgress, HowARunEnded) {
    struct Case {
        RunEnd how;
        std::optional<std::int64_t> error;
        std::int64_t peak;
        const char* words;
    };
    const Case cases[] = {
        {RunEnd::Stroke_Limit, {}, 505, "run ended at stroke 1611 (stroke limit), 2 h 25 min, peak following error 505"},
        {RunEnd::Following_Error, 8123, 8123,
         "run ended at stroke 1611 (following error 8123 over the limit 8000), 2 h 25 min"},
        {RunEnd::Chip_Not_Responding, 10, 10, "run ended at stroke 1611 (chip 0 not responding), 2 h 25 min, peak following error 10"},
        {RunEnd::Operator, {}, 0, "run ended at stroke 1611 (stopped by the operator), 2 h 25 min, peak following error 0"},
    };
    for (const Case& c : cases) {
        RunRecord r;
        EXPECT_EQ(r.words(0s), "");
        r.start({machine::Axis::Main, 0, 1611, {}}, 10s);
        EXPECT_EQ(r.words(10s), "run: 0 of 1611 strokes");
        r.count({machine::Axis::Main, 1}, 20s);
        r.plan({1700});
        EXPECT_EQ(r.words(20s), "run: 1 of 1700 strokes");  // the second stroke tells the time left
        r.end({machine::Axis::Main, c.how, 1611, c.error, 8000, 10s, c.peak}, 10s + 8721s);
        r.end({machine::Axis::Main, RunEnd::Operator, 1700, {}, 8000, 10s, 0}, 20000s);  // the toggle that follows changes nothing
        EXPECT_FALSE(r.running());
        EXPECT_EQ(r.words(30000s), c.words);
    }
}

// The peak of a run is the largest magnitude read while that axis's run is on, whoever read it.
TEST(RunProgress, ThePeakFollowingErrorOfEachAxissRun) {
    test_support::BusRig b;
    machine::EventStream events(b.bus);
    machine::PositionReadings readings(events);
    using machine::Axis;
    readings.read(Axis::Main, 0, 9000);  // before the run
    readings.run_started(Axis::Main);
    readings.read(Axis::Main, 1000, 1120);
    readings.read(Axis::Polish, 0, 700);  // the other axis, not running
    readings.read(Axis::Main, 1000, 495);
    readings.read(Axis::Main, 0, 300);
    EXPECT_EQ(readings.run_ended(Axis::Main), 505);
    readings.run_started(Axis::Polish);
    EXPECT_EQ(readings.run_ended(Axis::Polish), 0);
}

// The line is made again only when what it says has changed: by the time left as its words
// round it, with no event in between, and by every event it keeps.
TEST(RunProgress, TheStatusLineFollowsTheTimeLeftAndItsEvents) {
    test_support::BusRig b;
    machine::EventStream events(b.bus);
    const machine::StatusLine line(events, "Simulated card");
    using machine::Axis;
    EXPECT_EQ(line.text(0s), "Simulated card");
    events.publish(machine::RunStarted{Axis::Main, 0, 1611, {}});
    EXPECT_EQ(line.text(0s), "Simulated card | run: 0 of 1611 strokes");
    for (int stroke : {1, 2}) {
        b.clock.advance_to(stroke * 10s);
        events.publish(machine::StrokeCounted{Axis::Main, stroke});
    }
    EXPECT_EQ(line.text(20s), "Simulated card | run: 2 of 1611 strokes, about 4 h 28 min left");
    EXPECT_EQ(line.text(20s + 1ms), "Simulated card | run: 2 of 1611 strokes, about 4 h 28 min left");
    EXPECT_EQ(line.text(21s), "Simulated card | run: 2 of 1611 strokes, about 4 h 42 min left");
    hardware::ChipHealth lost;
    lost.responding = false;
    events.publish(machine::ChipHealthChanged{1, lost, {}});
    EXPECT_EQ(line.text(21s), "Simulated card | run: 2 of 1611 strokes, about 4 h 42 min left | chip 1 (polish axis) not responding");
    events.publish(machine::StrokesPlanned{1700});
    EXPECT_EQ(line.text(21s), "Simulated card | run: 2 of 1700 strokes, about 4 h 57 min left | chip 1 (polish axis) not responding");
}

}  // namespace
