/*
 * Checks when the home switches change as the simulated axes move, and how those changes reach the
 * counters that the serial port reports. Tests for both axes share one body, fed with filters,
 * moves and limits per axis, and cover strokes, rest on the switch point and a homing run. The
 * serial tests then read the same edges through the port interface.
 */
#include <gtest/gtest.h>

#include "simulator/machine_parameters.h"
#include "support/sim_rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
using hardware::Byte;

// Each axis has its own modem line: chip 0 counts on carrier detect, the other on clear to send.
std::uint32_t edges(Rig& rig, Byte chip) {
    const platform::LineCounts c = rig.card.switch_edges();
    return chip == 0 ? c.carrier_detect : c.clear_to_send;
}

struct AxisCase {
    Byte chip;
    Axis axis;
    Filter filter;
    Trajectory stroke;
    Filter seek_filter;
    Trajectory seek;
    std::int32_t limit;  // following-error limit of the axis's runs
};

const AxisCase main_axis{0, Axis::Main, main_filter, main_trajectory, main_seek_filter, {300, 163840, 55000}, 8000};
const AxisCase polish_axis{1, Axis::Polish, polish_filter, polish_trajectory, polish_seek_filter, {300, 655360, 100000}, 1000};

class PerAxis : public testing::TestWithParam<AxisCase> {};

TEST_P(PerAxis, StrokesMakeOneSwitchEdgePerPass) {
    const AxisCase& c = GetParam();
    Rig rig;
    load(rig, c.chip, c.filter);
    run_strokes(rig, c.chip, c.stroke, 5);
    EXPECT_EQ(edges(rig, c.chip), 5u);
    EXPECT_EQ(edges(rig, 1 - c.chip), 0u);
}

TEST_P(PerAxis, RestingOnTheSwitchPointDoesNotChatter) {
    const AxisCase& c = GetParam();
    Rig rig;
    load(rig, c.chip, c.filter);
    const auto at = static_cast<hardware::Long>(machine_parameters[c.chip].switch_position);
    // The target is the switch point itself, the middle of the band and the place where a switch
    // without a band would chatter.
    run_move(rig, c.chip, Trajectory{300, 262144, at}, 120s);
    rig.wait(60s);  // servo at rest on the switch point
    rig.chips.Motor_Off(c.chip);
    // Either 0 or 1, depending on where the axis settled, so later checks compare with this count.
    const std::uint32_t seen = edges(rig, c.chip);
    EXPECT_LE(seen, 1u);
    // Taken from the resting point the pushes add up to 30, -30, 10 and -10, so the axis never
    // strays more than 30 counts.
    for (std::int32_t push : {30, -60, 40, -20}) {  // by hand, within the band
        rig.card.push(c.axis, push);
        rig.wait(1s);
    }
    EXPECT_EQ(edges(rig, c.chip), seen);
    // Positions above the band close the switch and those below open it, so the push goes toward
    // the opposite state.
    rig.card.push(c.axis, rig.card.home_switch(c.axis) ? -150 : 150);
    rig.wait(1s);
    EXPECT_EQ(edges(rig, c.chip), seen + 1);
}

// Seek, define home at the switch edge, stop, return to the new zero, as the homing does.
TEST_P(PerAxis, HomingSeeksToTheSwitchAndReturnsWithinTheLimit) {
    const AxisCase& c = GetParam();
    Rig rig;
    load(rig, c.chip, c.seek_filter);
    rig.chips.Reset_Interrupts(c.chip, 0);
    load(rig, c.chip, c.seek);
    rig.chips.Start_Trajectory(c.chip);
    std::int32_t peak = 0;
    while (edges(rig, c.chip) == 0) {
        rig.wait(2ms);
        // Sampled from the card and not over the bus, which leaves the seek undisturbed by extra
        // reads.
        peak = std::max(peak, std::abs(rig.card.desired_position(c.axis) - rig.card.real_position(c.axis)));
        ASSERT_LT(rig.clock.now(), 120s);
    }
    EXPECT_LT(peak, c.limit / 2);
    // Home is defined before the stop, so the braking distance counts from the new zero and the
    // return move to 0 makes up for it.
    rig.chips.Define_Home(c.chip);
    const double home = rig.card.machine_position(c.axis);
    // The edge is noticed up to 2 ms late, about 39 counts at the polish seek speed of 10 counts
    // per sample; half the band comes on top.
    EXPECT_NEAR(home, machine_parameters[c.chip].switch_position, 200);
    rig.chips.Stop_Smoothly(c.chip);
    const RunFigures back = run_move(rig, c.chip, Trajectory{300, 1966080, 0}, 60s);
    EXPECT_EQ(back.strokes, 1);
    EXPECT_LT(back.peak_error, c.limit);
    rig.wait(2s);
    EXPECT_NEAR(rig.chips.Read_Real_Position(c.chip), 0, 50);
    // The machine position is not shifted by Define_Home, so this shows that the load itself is
    // back at the edge.
    EXPECT_NEAR(rig.card.machine_position(c.axis), home, 50);
    // The band keeps the switch from changing again when the axis returns to the place of the
    // edge.
    EXPECT_EQ(edges(rig, c.chip), 1u);
}

INSTANTIATE_TEST_SUITE_P(Axes, PerAxis, testing::Values(main_axis, polish_axis),
                         [](const auto& info) { return std::string(info.param.chip == 0 ? "main" : "polish"); });

TEST(SerialLines, PortTwoCountsTheSwitchEdgesWhileOpen) {
    Rig rig;
    auto lines = rig.card.serial().lines(2);
    EXPECT_EQ(lines->device(), "simulated serial port 2");
    EXPECT_FALSE(lines->read());
    std::string reason;
    ASSERT_TRUE(lines->open(reason));
    EXPECT_EQ(lines->read(), (platform::LineCounts{0, 0}));
    load(rig, 0, main_filter);
    run_strokes(rig, 0, main_trajectory, 2);
    // One edge per stroke on the main axis's line, none on the other.
    EXPECT_EQ(lines->read(), (platform::LineCounts{2, 0}));
    lines->close();
    EXPECT_FALSE(lines->read());
}

TEST(SerialLines, OtherPortsDoNotOpen) {
    Rig rig;
    for (int port : {1, 3}) {
        auto lines = rig.card.serial().lines(port);
        std::string reason;
        EXPECT_FALSE(lines->open(reason));
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(lines->device(), "simulated serial port " + std::to_string(port));
    }
}

}  // namespace
}  // namespace simulator
