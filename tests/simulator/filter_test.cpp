#include <gtest/gtest.h>

#include "simulator/servo_filter.h"

namespace simulator {
namespace {

struct FilterCase {
    const char* name;
    FilterCoefficients c;
    std::int32_t error;  // held for `samples`
    int samples;
    std::int16_t output;
};

class FilterOutput : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterOutput, AfterAHeldError) {
    const FilterCase& c = GetParam();
    ServoFilter f;
    f.load(c.c);
    for (int i = 0; i < c.samples; ++i) f.step(c.error, 0);
    EXPECT_EQ(f.output(), c.output);
}

// u = kp e + ki S / 256 + kd D, saturated to 16 bits, drive = u / 256 towards zero.
INSTANTIATE_TEST_SUITE_P(Cases, FilterOutput,
                         testing::Values(FilterCase{"reset_filter_does_nothing", {}, 30000, 100, 0},
                                         FilterCase{"proportional", {20, 0, 0, 0, 0}, 128, 1, 10},
                                         FilterCase{"proportional_negative", {20, 0, 0, 0, 0}, -128, 1, -10},
                                         FilterCase{"less_than_a_step_is_no_drive_either_way", {20, 0, 0, 0, 0}, -12, 1, 0},
                                         FilterCase{"saturates_high", {20, 0, 0, 0, 0}, 5000, 1, 127},
                                         FilterCase{"saturates_low", {20, 0, 0, 0, 0}, -5000, 1, -128},
                                         FilterCase{"error_saturates_at_16_bits", {1, 0, 0, 0, 0}, 100000, 1, 127},
                                         FilterCase{"integral_held_within_il", {0, 4, 0, 2560, 0}, 1000, 1000, 10},
                                         FilterCase{"integral_grows", {0, 256, 0, 60000, 0}, 256, 3, 3},
                                         FilterCase{"no_integral_without_ki", {0, 0, 0, 2000, 0}, 1000, 1000, 0},
                                         FilterCase{"derivative_of_a_held_error_dies", {0, 0, 30, 0, 0}, 1000, 10, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Filter, DerivativeIsTakenEveryIntervalPlusOneSamples) {
    ServoFilter f;
    f.load({0, 0, 256, 0, 3});  // derivative every 4 samples; 256 x D / 256 = D
    std::vector<std::int16_t> outputs;
    for (std::int32_t e = 1; e <= 12; ++e) outputs.push_back(f.step(e * 10, 0));
    // The error rises 10 per sample: D jumps at samples 4, 8, 12 and is held between.
    const std::vector<std::int16_t> expected{0, 0, 0, 40, 40, 40, 40, 40, 40, 40, 40, 40};
    EXPECT_EQ(outputs, expected);
}

TEST(Filter, SettledOnlyWhenAStepWouldChangeNothing) {
    ServoFilter f;
    f.load({20, 4, 30, 2000, 25});
    for (int i = 0; i < 30; ++i) f.step(0, 0);
    EXPECT_TRUE(f.settled(0, 0));
    EXPECT_FALSE(f.settled(1, 0));  // a new error moves the integral and the output
    for (int i = 0; i < 2000; ++i) f.step(100, 0);
    EXPECT_TRUE(f.settled(100, 0));  // integral at its limit, derivative zero
    const std::int16_t held = f.output();
    f.skip(12345);
    EXPECT_EQ(f.step(100, 0), held);
}

}  // namespace
}  // namespace simulator
