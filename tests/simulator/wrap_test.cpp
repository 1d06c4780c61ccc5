// Positions past the end of the 32-bit range wrap as the chip's registers do.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "support/sim_rig.h"
#include "simulator/servo_filter.h"
#include "simulator/trajectory_generator.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();

struct Step {
    enum Kind { Push, Home, Arm_Index } kind;
    std::int32_t counts = 0;
};

struct WrapCase {
    const char* name;
    std::vector<Step> steps;
    std::int32_t real;   // and desired: the motor is off, so the profile follows the axis
    std::int32_t index;  // captured at the index pulse (multiples of 4000 of the load's travel)
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, RealDesiredAndIndexPositions) {
    Rig rig;
    for (const Step& s : GetParam().steps) {
        if (s.kind == Step::Push) rig.card.push(Axis::Main, s.counts);
        if (s.kind == Step::Home) rig.chips.Define_Home(0);
        if (s.kind == Step::Arm_Index) rig.chips.Set_Index_Position(0);
        rig.wait(2ms);
    }
    EXPECT_EQ(rig.chips.Read_Real_Position(0), GetParam().real);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), GetParam().real);
    EXPECT_EQ(rig.chips.Read_Index_Position(0), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Wrap,
    testing::Values(
        WrapCase{"up_over_the_top", {{Step::Push, top}, {Step::Arm_Index}, {Step::Push, 3234}}, bottom + 3233,
                 // the pulse at 2147484000 counts
                 static_cast<std::int32_t>(2147484000LL - (1LL << 32))},
        WrapCase{"down_under_the_bottom", {{Step::Push, bottom}, {Step::Push, -1}}, top, 0},
        WrapCase{"home_at_the_top_then_over_it",
                 {{Step::Push, top}, {Step::Home}, {Step::Arm_Index}, {Step::Push, 3234}}, 3234, 2147484000 - top},
        WrapCase{"home_at_the_bottom_then_under_it",
                 {{Step::Push, bottom}, {Step::Home}, {Step::Arm_Index}, {Step::Push, -3234}}, -3234,
                 -2147484000 - bottom}),
    [](const auto& info) { return info.param.name; });

// A move across the wrap goes the short way and lands on the target.
TEST(WrapProfile, MovesTheShortWayAcrossTheTop) {
    TrajectoryGenerator g;
    g.hold_at(top - 10);
    g.start_move(bottom + 10, 65536, 65536 * 4);
    int samples = 0;
    while (!g.step() && samples < 1000) ++samples;
    EXPECT_LT(samples, 30);
    EXPECT_EQ(g.position(), bottom + 10);
}

// The error across the wrap is the short distance, not a saturated one.
TEST(WrapFilter, ErrorAcrossTheTopIsTheShortDistance) {
    ServoFilter f;
    f.load({256, 0, 0, 0, 0});
    EXPECT_EQ(f.step(bottom, top), 1);
    EXPECT_EQ(f.step(top, bottom), -1);
}

}  // namespace
}  // namespace simulator
