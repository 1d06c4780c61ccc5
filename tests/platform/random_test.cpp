/*
 * Pins the first four draws of a newly built generator exactly, then checks range and balance over
 * about a million draws.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(RandomTest, EveryStartDrawsTheSameFixedSequence) {
    Random r;
    std::vector<float> first;
    for (int i = 0; i < 4; ++i) first.push_back(r.next());
    // xorshift32 (13, 17, 5) from 0x2545F491, top 24 bits / 2^24.
    constexpr float unit = 1.0f / 16777216.0f;
    // Exact equality is fair here: integers below 2^24 scaled by a power of two fit a float
    // without rounding.
    EXPECT_EQ(first, (std::vector<float>{14754998 * unit, 9149044 * unit, 6611379 * unit, 5958 * unit}));
    Random again;
    for (float v : first) EXPECT_EQ(again.next(), v);
}

TEST(RandomTest, ValuesStayInUnitIntervalAndSpreadEvenly) {
    Random r;
    constexpr int draws = 1 << 20;
    int below_half = 0;
    for (int i = 0; i < draws; ++i) {
        const float v = r.next();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        below_half += v < 0.5f;
    }
    // The middle is 524288, with 10485 allowed either way.
    EXPECT_NEAR(below_half, draws / 2, draws / 100);
}

}  // namespace
}  // namespace platform
