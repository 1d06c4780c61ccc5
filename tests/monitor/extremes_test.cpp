#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "monitor/extremes.h"

namespace {

using namespace std::chrono_literals;
using monitor::Bucket;
using monitor::Duration;
using monitor::Extremes;

constexpr Duration sample = 512us;

// A square wave of amplitude 100 with one spike of `spike` at sample `spike_at`.
std::int64_t signal(std::int64_t n, std::int64_t spike_at, std::int64_t spike) {
    if (n == spike_at) return spike;
    return n % 200 < 100 ? 100 : -100;
}

constexpr std::int64_t at(Duration t) { return t / sample; }

TEST(Extremes, NoPeakIsLostAtAnyScale) {
    struct Case {
        const char* what;
        Duration session;
        std::int64_t spike_at;  // sample number
        std::int64_t spike;
        Duration window;  // the visible span, ending at the last sample
    };
    const Case cases[] = {
        {"last 10 s, spike inside", 30s, at(25s) + 101, 7000, 10s},
        {"last 1 min, negative spike", 5min, at(4min) + 7, -9000, 1min},
        {"whole session, early spike", 3h, at(1s), 8123, 3h},
        {"last 10 s, spike before the window", 30s, at(5s), 9999, 10s},
    };
    for (const Case& c : cases) {
        Extremes e;
        for (std::int64_t n = 0; n < at(c.session); ++n) e.add(n * sample, signal(n, c.spike_at, c.spike));
        const Duration to = *e.last() + sample;
        const Duration from = to - c.window;
        const bool inside = c.spike_at * sample >= from;
        const auto cols = e.columns(from, to, 600);
        std::int64_t lo = 0, hi = 0;
        for (const auto& col : cols)
            if (col) {
                lo = std::min(lo, col->min);
                hi = std::max(hi, col->max);
            }
        EXPECT_EQ(lo, inside && c.spike < 0 ? c.spike : -100) << c.what;
        EXPECT_EQ(hi, inside && c.spike > 0 ? c.spike : 100) << c.what;
        EXPECT_EQ(std::llabs(e.peak(from, to).value_or(0)), inside ? std::llabs(c.spike) : 100) << c.what;
    }
}

// Runs a caller gathered per finest bucket keep what one sample at a time keeps, at every
// level and through the coarsest level's merges: the spike and its place among the columns.
TEST(Extremes, RunsGatheredPerBucketKeepWhatSamplesKeep) {
    const std::int64_t spike_at = at(47min) + 13;
    Extremes one_by_one({{20ms, 600}, {200ms, 600}, {2s, 600}, {5s, 64}});
    Extremes runs = one_by_one;
    std::vector<std::int64_t> run;
    Duration first{};
    const auto hand_on = [&] {
        if (run.empty()) return;
        const auto [lo, hi] = std::minmax_element(run.begin(), run.end());
        runs.add({first, first + sample * static_cast<std::int64_t>(run.size() - 1), *lo, *hi, run.back()});
        run.clear();
    };
    for (std::int64_t n = 0; n < at(1h); ++n) {
        const Duration t = n * sample;
        const std::int64_t v = signal(n, spike_at, -7777) + n % 7;
        one_by_one.add(t, v);
        if (!run.empty() && t >= runs.bucket_end(first)) hand_on();
        if (run.empty()) first = t;
        run.push_back(v);
    }
    hand_on();
    EXPECT_EQ(runs.last(), one_by_one.last());
    EXPECT_EQ(runs.last_value(), one_by_one.last_value());
    EXPECT_EQ(runs.buckets(), one_by_one.buckets());
    const Duration to = *one_by_one.last() + sample;
    for (const Duration window : {Duration{10s}, Duration{1min}, Duration{10min}, Duration{1h}}) {
        const auto expected = one_by_one.columns(to - window, to, 600);
        const auto got = runs.columns(to - window, to, 600);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(got[i].has_value(), expected[i].has_value()) << i;
            if (!got[i]) continue;
            EXPECT_EQ(got[i]->start, expected[i]->start) << i;
            EXPECT_EQ(got[i]->min, expected[i]->min) << i;
            EXPECT_EQ(got[i]->max, expected[i]->max) << i;
        }
        EXPECT_EQ(runs.peak(to - window, to), one_by_one.peak(to - window, to));
    }
    EXPECT_EQ(runs.peak(0s, 1h), -7777 + spike_at % 7);
}

TEST(Extremes, ColumnsSplitTheSpanInTimeOrder) {
    Extremes e({{1s, 100}});
    for (int s = 0; s < 10; ++s) e.add(Duration{std::chrono::seconds(s)}, s * 10);
    const auto cols = e.columns(0s, 10s, 5);
    ASSERT_EQ(cols.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(cols[i]) << i;
        EXPECT_EQ(cols[i]->min, static_cast<std::int64_t>(20 * i)) << i;
        EXPECT_EQ(cols[i]->max, static_cast<std::int64_t>(20 * i + 10)) << i;
    }
    // A span with no samples has empty columns.
    for (const auto& col : e.columns(20s, 30s, 4)) EXPECT_FALSE(col);
}

// A monitor opened a moment ago holds less than the span it shows: it is drawn
// from the finest level that still holds all of it, not from the coarsest.
TEST(Extremes, HistoryShorterThanTheSpanIsDrawnFinely) {
    struct Case {
        Duration history, window;
        std::size_t at_least;  // filled columns of 600
    };
    const Case cases[] = {
        {53s, 1min, 250},    // 200 ms buckets
        {8min, 10min, 220},  // 2 s buckets
        {5s, 10s, 240},      // 20 ms buckets
    };
    for (const Case& c : cases) {
        Extremes e;
        const Duration opened = 20min;
        for (Duration t = opened; t < opened + c.history; t += sample) e.add(t, t / 1ms % 997);
        const Duration to = *e.last() + sample;
        const auto cols = e.columns(to - c.window, to, 600);
        EXPECT_GE(static_cast<std::size_t>(std::count_if(cols.begin(), cols.end(), [](const auto& col) { return col.has_value(); })),
                  c.at_least)
            << std::chrono::duration_cast<std::chrono::seconds>(c.history).count() << " s";
    }
}

TEST(Extremes, MemoryStaysBoundedOverTenHours) {
    Extremes e;
    std::size_t after_one_hour = 0;
    for (Duration t{}; t < 10h; t += 5ms) {
        e.add(t, 1);
        if (t == 1h) after_one_hour = e.buckets();
    }
    EXPECT_LE(e.buckets(), 3 * 600 + 2048 + 1);
    EXPECT_LE(e.buckets(), after_one_hour + 2048);
    // The whole session is still there, coarser.
    EXPECT_EQ(e.first(), Duration{});
    EXPECT_EQ(e.peak(0s, 10h), 1);
}

}  // namespace
