#include "machine/run_progress.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using machine::Duration;
using RunEnd = machine::RunEndReason;
using machine::RunRecord;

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
        r.start(10s, 0);
        r.stroke(10s + c.first, 1);
        if (c.done > 1) r.stroke(10s + c.second, 2);
        const auto p = r.progress(10s + c.now, c.done, 1611);
        EXPECT_EQ(p.elapsed, c.now) << c.name;
        ASSERT_EQ(p.left.has_value(), c.left.has_value()) << c.name;
        if (c.left) {
            EXPECT_NEAR(static_cast<double>(p.left->count()), static_cast<double>(c.left->count()), 1e3) << c.name;
        }
    }
}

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
        std::vector<std::int64_t> errors;
        const char* words;
    };
    const Case cases[] = {
        {RunEnd::Stroke_Limit, {120, -505, 300}, "run ended at stroke 1611 (stroke limit), 2 h 25 min, peak following error 505"},
        {RunEnd::Following_Error, {120, 8123},
         "run ended at stroke 1611 (following error 8123 over the limit 8000), 2 h 25 min"},
        {RunEnd::Chip_Not_Responding, {10}, "run ended at stroke 1611 (chip 0 not responding), 2 h 25 min, peak following error 10"},
        {RunEnd::Operator, {}, "run ended at stroke 1611 (stopped by the operator), 2 h 25 min, peak following error 0"},
    };
    for (const Case& c : cases) {
        RunRecord r;
        EXPECT_EQ(r.words(0s, 0, 1611), "");
        r.start(10s, 0);
        EXPECT_EQ(r.words(10s, 0, 1611), "run: 0 of 1611 strokes");
        for (std::int64_t e : c.errors) r.observe(e);
        r.end(10s + 8721s, 1611, c.how, 8000);
        r.end(20000s, 1700, RunEnd::Operator);  // the toggle that follows changes nothing
        EXPECT_FALSE(r.running());
        EXPECT_EQ(r.words(30000s, 1700, 1611), c.words);
    }
}

}  // namespace
