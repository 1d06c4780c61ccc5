#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

#include "monitor/extremes.h"

namespace {

using namespace std::chrono_literals;
using monitor::Bucket;
using monitor::Duration;
using monitor::Extremes;
using monitor::Signal;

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
        const Signal s = e.signal();
        for (std::int64_t n = 0; n < at(c.session); ++n) e.add(n * sample, signal(n, c.spike_at, c.spike));
        const Duration to = *s.last() + sample;
        const Duration from = to - c.window;
        const bool inside = c.spike_at * sample >= from;
        const auto cols = s.columns(from, c.window / 600, 600);
        std::int64_t lo = 0, hi = 0;
        for (const auto& col : cols)
            if (col) {
                lo = std::min(lo, col->min);
                hi = std::max(hi, col->max);
            }
        EXPECT_EQ(lo, inside && c.spike < 0 ? c.spike : -100) << c.what;
        EXPECT_EQ(hi, inside && c.spike > 0 ? c.spike : 100) << c.what;
        EXPECT_EQ(std::llabs(s.peak(from, to).value_or(0)), inside ? std::llabs(c.spike) : 100) << c.what;
    }
}

// Runs a caller gathered per finest bucket keep what one sample at a time keeps, at every
// level and through the coarsest level's merges: the spike and its place among the columns,
// every bucket's squares and count. Signals that share a history each keep their own.
TEST(Extremes, RunsGatheredPerBucketKeepWhatSamplesKeep) {
    const std::vector<monitor::Level> levels{{20ms, 600}, {200ms, 600}, {2s, 600}, {5s, 64}};
    const std::int64_t spike_at = at(47min) + 13;
    const auto value = [&](std::size_t k, std::int64_t n) {
        const std::int64_t v = signal(n, spike_at, -7777) + n % 7;
        return k == 0 ? v : k == 1 ? 11 - 3 * v : n % 5;
    };
    constexpr std::size_t signals = 3;
    std::vector<Extremes> one_by_one(signals, Extremes(levels));
    Extremes runs(levels, signals);
    std::vector<std::vector<std::int64_t>> run(signals);
    Duration first{};
    const auto hand_on = [&] {
        if (run[0].empty()) return;
        std::vector<Extremes::Run> gathered;
        for (std::vector<std::int64_t>& r : run) {
            const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
            double squares = 0;
            for (const std::int64_t v : r) squares += static_cast<double>(v) * static_cast<double>(v);
            gathered.push_back({{*lo, *hi, squares, r.size()}, r.back()});
        }
        runs.add(first, first + sample * static_cast<std::int64_t>(run[0].size() - 1), gathered);
        for (std::vector<std::int64_t>& r : run) r.clear();
    };
    for (std::int64_t n = 0; n < at(1h); ++n) {
        const Duration t = n * sample;
        if (!run[0].empty() && t >= runs.bucket_end(first)) hand_on();
        if (run[0].empty()) first = t;
        for (std::size_t k = 0; k < signals; ++k) {
            one_by_one[k].add(t, value(k, n));
            run[k].push_back(value(k, n));
        }
    }
    hand_on();
    for (std::size_t k = 0; k < signals; ++k) {
        SCOPED_TRACE(k);
        const Signal got = runs.signal(k), expected = one_by_one[k].signal();
        EXPECT_EQ(got.last(), expected.last());
        EXPECT_EQ(got.last_value(), expected.last_value());
        EXPECT_EQ(got.buckets(), expected.buckets());
        const Duration to = *expected.last() + sample;
        for (const Duration window : {Duration{10s}, Duration{1min}, Duration{10min}, Duration{1h}}) {
            EXPECT_EQ(got.columns(to - window, window / 600, 600), expected.columns(to - window, window / 600, 600));
            EXPECT_EQ(got.history(to - window, to, window / 600), expected.history(to - window, to, window / 600));
            EXPECT_EQ(got.peak(to - window, to), expected.peak(to - window, to));
            EXPECT_EQ(got.rms(to - window, to), expected.rms(to - window, to));
        }
    }
    EXPECT_EQ(runs.signal(0).peak(0s, 1h), -7777 + spike_at % 7);
}

TEST(Extremes, ColumnsSplitTheSpanInTimeOrder) {
    Extremes e({{1s, 100}});
    for (int s = 0; s < 10; ++s) e.add(Duration{std::chrono::seconds(s)}, s * 10);
    const auto cols = e.signal().columns(0s, 2s, 5);
    ASSERT_EQ(cols.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(cols[i]) << i;
        EXPECT_EQ(cols[i]->min, static_cast<std::int64_t>(20 * i)) << i;
        EXPECT_EQ(cols[i]->max, static_cast<std::int64_t>(20 * i + 10)) << i;
    }
    // A span with no samples has empty columns.
    for (const auto& col : e.signal().columns(20s, 2500ms, 4)) EXPECT_FALSE(col);
}

// Each column is exactly the min and max of the samples whose finest bucket starts in it,
// at every span the monitor offers and at every plot width up to 1600 columns: no level
// coarser than a column is used while one no coarser reaches back over the span, so no
// view draws a step the signal does not have. Also for a monitor opened a moment ago, whose
// history is shorter than the span.
TEST(Extremes, ColumnsAreTheRawSamplesExtremesAtEverySpan) {
    constexpr Duration finest = 20ms;
    struct Case {
        Duration opened, session, window;
    };
    const Case cases[] = {
        {0s, 40s, 10s},  {0s, 3min, 1min},       {0s, 25min, 10min}, {0s, 75min, 1h},
        {0s, 3h, 3h},    {20min, 53s, 1min},     {20min, 8min, 10min}, {0s, 14min, 5min + 17s},
    };
    for (const Case& c : cases) {
        Extremes e;
        const Signal s = e.signal();
        std::vector<std::pair<Duration, std::int64_t>> raw;
        for (Duration t = c.opened; t < c.opened + c.session; t += sample) {
            // A smooth sweep with a spike now and then.
            const std::int64_t v = (t / 1ms % 7919) - 3900 + (t / sample % 9973 == 0 ? 50000 : 0);
            e.add(t, v);
            raw.emplace_back(t, v);
        }
        const Duration to = *s.last() + sample;
        for (const std::int64_t width : {std::int64_t{640}, std::int64_t{1100}, std::int64_t{1600}}) {
            const Duration column = c.window / width;
            // The column that holds the newest sample is the last one.
            const Duration first = ((to - sample) / column + 1 - width) * column;
            const auto n = static_cast<std::size_t>(width);
            const auto cols = s.columns(first, column, n);
            const Duration level = s.resolution(first, column);
            EXPECT_LE(level, std::max(column, finest));
            std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>> expected(n);
            for (const auto& [t, v] : raw) {
                const Duration bucket = t / level * level;
                if (bucket < first) continue;
                auto& x = expected[static_cast<std::size_t>((bucket - first) / column)];
                x = x ? std::pair{std::min(x->first, v), std::max(x->second, v)} : std::pair{v, v};
            }
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_EQ(cols[i].has_value(), expected[i].has_value()) << i;
                if (!cols[i]) continue;
                ASSERT_EQ(cols[i]->min, expected[i]->first) << i;
                ASSERT_EQ(cols[i]->max, expected[i]->second) << i;
            }
        }
    }
}

TEST(Extremes, RootMeanSquareOfASpan) {
    Extremes e;
    for (int n = 0; n < 4000; ++n) e.add(n * 1ms, n % 2 == 0 ? 3 : -4);  // squares 9 and 16
    EXPECT_NEAR(*e.signal().rms(0s, 4s), std::sqrt(12.5), 1e-9);
    EXPECT_NEAR(*e.signal().rms(1s, 2s), std::sqrt(12.5), 1e-9);
    EXPECT_FALSE(e.signal().rms(10s, 20s));
}

TEST(Extremes, MemoryStaysBoundedOverTenHours) {
    Extremes e;
    const Signal s = e.signal();
    std::size_t after_one_hour = 0;
    for (Duration t{}; t < 10h; t += 5ms) {
        e.add(t, 1);
        if (t == 1h) after_one_hour = s.buckets();
    }
    EXPECT_LE(s.buckets(), 5 * 6400 + 1);
    EXPECT_LE(s.buckets(), after_one_hour + 6400);
    // The whole session is still there, coarser.
    EXPECT_EQ(s.first(), Duration{});
    EXPECT_EQ(s.peak(0s, 10h), 1);
}

}  // namespace
