#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "monitor/bucket_pass.h"

namespace {

using namespace std::chrono_literals;
using monitor::BucketPass;
using platform::Duration;
using simulator::Card;
using limits = std::numeric_limits<std::int32_t>;

constexpr Duration sample = 512us;

// Sample n's positions: desired main, polish, real main, polish.
using Positions = std::function<std::array<std::int32_t, 4>(std::int32_t n)>;

std::vector<Card::Sample> batch(int n, const Positions& at) {
    std::vector<Card::Sample> s;
    for (std::int32_t k = 0; k < n; ++k) {
        const auto p = at(k);
        s.push_back({k * sample, {p[0], p[1]}, {p[2], p[3]}});
    }
    return s;
}

// A cheap scramble, the same on every run.
std::int32_t noise(std::int32_t n, std::int32_t span) {
    const auto x = static_cast<std::uint32_t>(n) * 2654435761u;
    return static_cast<std::int32_t>((x >> 8) % static_cast<std::uint32_t>(span)) - span / 2;
}

// The pass the processor is given takes the same samples as the plain one and finds the same,
// the sums of squares to the bit, also where its 32-bit errors could not hold them.
TEST(BucketPass, TheChosenPassIsThePlainOne) {
    struct Case {
        const char* what;
        int samples;
        Duration end;
        Positions at;
        std::size_t count;  // samples taken
    };
    const Case cases[] = {
        {"a bucket, the batch going on past its end", 90, 20ms,
         [](std::int32_t n) { return std::array{n * 40, -n * 7, n * 40 + noise(n, 600), -n * 7 + noise(n + 1, 90)}; }, 40},
        {"the batch ends inside the bucket", 11, 20ms,
         [](std::int32_t n) { return std::array{-900000 + n, 5, -900000 + n - noise(n, 40), 5 + noise(n, 3)}; }, 11},
        {"a sample at the end is the next bucket's", 50, 20 * sample,
         [](std::int32_t n) { return std::array{n, n, n + 1, n - 1}; }, 20},
        {"one sample", 30, 1us, [](std::int32_t n) { return std::array{n, 2 * n, 3 * n, 4 * n}; }, 1},
        {"errors that round in the sum of squares", 40, 1s,
         [](std::int32_t n) { return std::array{0, 0, 1'500'000'000 + noise(n, 1'000'000), -1'000'000'007 + n * 977}; }, 40},
        {"squares summed exactly as integers", 40, 1s,
         [](std::int32_t n) { return std::array{0, 0, 11'000'000 + n, -11'000'001 - n}; }, 40},
        {"squares whose sum a double no longer holds exactly", 40, 1s,
         [](std::int32_t n) { return std::array{0, 0, 16'777'217 + 2 * n, -16'777'219 - 2 * n}; }, 40},
        {"errors at the ends of the 32-bit range", 40, 1s,
         [](std::int32_t n) { return std::array{0, -1, limits::max() - n % 3, limits::min() + n % 2}; }, 40},
        {"errors beyond 32 bits", 40, 1s,
         [](std::int32_t n) { return std::array{limits::min() + n, limits::max() - n, limits::max() - 100 + noise(n, 100), limits::min() + n}; }, 40},
        {"only the polish axis beyond 32 bits", 40, 1s,
         [](std::int32_t n) { return std::array{n, -2, n + 3, limits::max() - n}; }, 40},
    };
    const auto bits = [](const BucketPass& b) { return std::bit_cast<std::array<std::uint64_t, 2>>(b.error_squares); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto s = batch(c.samples, c.at);
        const BucketPass plain = monitor::plain_pass(s, c.end);
        const BucketPass chosen = monitor::pass(s, c.end);
        EXPECT_EQ(plain.count, c.count);
        EXPECT_EQ(chosen, plain);
        EXPECT_EQ(bits(chosen), bits(plain));
        // From a later sample on, as the next bucket of a batch starts.
        const auto rest = std::span(s).subspan(s.size() / 3);
        EXPECT_EQ(monitor::pass(rest, rest[0].time + 7 * sample), monitor::plain_pass(rest, rest[0].time + 7 * sample));
    }
    // The errors are the positions' true differences even where they do not fit in 32 bits.
    const auto wide = batch(3, [](std::int32_t) { return std::array{limits::min(), 0, limits::max(), 0}; });
    EXPECT_EQ(monitor::pass(wide, 1s).error_high[0], std::int64_t{limits::max()} - limits::min());
}

}  // namespace
