#include <gtest/gtest.h>

#include <sstream>

#include "monitor/export.h"

namespace {

using namespace std::chrono_literals;
using monitor::Duration;
using monitor::Extremes;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// One row per history bucket of the level the view draws from, each signal's min and max;
// the first column is the time of day the caller tells, the second the time since the start.
TEST(Export, RowsAreTheHistoryBucketsOfTheVisibleSpan) {
    Extremes a({{1s, 100}}), b({{1s, 100}});
    for (int n = 0; n < 20; ++n) {
        const Duration t = 10s + n * 250ms;
        a.add(t, n);
        if (n >= 8) b.add(t, -n);
    }
    const monitor::NamedSignal named[] = {{"main_error", a.signal()}, {"main_real", b.signal()}};
    const monitor::ExportSpan span{11s, 14s, 1s, 10s, [](Duration t) { return std::to_string(t / 1ms) + "ms"; }};
    EXPECT_EQ(lines(monitor::csv(named, span)), (std::vector<std::string>{
                                                    "time,seconds,main_error_min,main_error_max,main_real_min,main_real_max",
                                                    "11000ms,1.000,4,7,,",
                                                    "12000ms,2.000,8,11,-11,-8",
                                                    "13000ms,3.000,12,15,-15,-12",
                                                }));
    // The rows are the buckets the history holds there.
    const auto buckets = a.signal().history(11s, 14s, 1s);
    ASSERT_EQ(buckets.size(), 3u);
    EXPECT_EQ(buckets[1].start, 12s);
    EXPECT_EQ(buckets[1].max, 11);
}

}  // namespace
