#include <gtest/gtest.h>

#include <cmath>

#include "hardware/ports.h"
#include "simulator/rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
namespace st = hardware::status;
using hardware::Byte;

constexpr double sample_us = 512;

class Motion : public testing::Test {
protected:
    Byte status(Byte chip) { return rig.bus.Read_Status(chip); }
    // Polls trajectory complete back to back, as Motor_Off does; the time it took.
    platform::Duration until_complete(Byte chip, platform::Duration limit = 60s) {
        const auto start = rig.clock.now();
        while (!rig.chips.Trajectory_Complete(chip) && rig.clock.now() - start < limit) {}
        return rig.clock.now() - start;
    }
    Rig rig;
};

TEST_F(Motion, MoveCompletesInTheTrapezoidTime) {
    struct Case {
        Byte chip;
        Filter filter;
        Trajectory t;
    };
    for (const Case c : {Case{0, main_filter, main_trajectory}, Case{1, polish_filter, polish_trajectory},
                         Case{0, main_filter, Trajectory{300, 1000000, 3000}}}) {
        rig.bus.Write_Command(c.chip, 0x00);
        rig.wait(2ms);
        load(rig, c.chip, c.filter);
        load(rig, c.chip, c.t);
        rig.chips.Start_Trajectory(c.chip);
        const double samples = std::chrono::duration<double, std::micro>(until_complete(c.chip)).count() / sample_us;
        const double a = c.t.acceleration / 65536.0, v = c.t.velocity / 65536.0, d = c.t.position;
        const double expected = d >= v * v / a ? d / v + v / a : 2 * std::sqrt(d / a);
        EXPECT_NEAR(samples, expected, 2.0) << c.t.position;
        EXPECT_EQ(rig.chips.Read_Desired_Position(c.chip), c.t.position);
    }
}

TEST_F(Motion, SmoothStopClearsCompleteAtItsStartAndSetsItAtRestAndStartResumesToTheHeldTarget) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 200000});
    rig.chips.Start_Trajectory(0);
    rig.wait(2s);  // cruising
    rig.chips.Stop_Smoothly(0);
    EXPECT_EQ(status(0) & (st::Trajectory_Complete | st::Motor_Off), 0);
    const double samples = std::chrono::duration<double, std::micro>(until_complete(0)).count() / sample_us;
    EXPECT_NEAR(samples, 1000000.0 / 300, 2.0);
    const hardware::Long stopped = rig.chips.Read_Desired_Position(0);
    EXPECT_LT(stopped, 200000);
    rig.wait(1s);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), stopped);

    rig.chips.Start_Trajectory(0);  // no new load: on to the target in the buffer
    EXPECT_EQ(status(0) & st::Trajectory_Complete, 0);
    until_complete(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 200000);
}

TEST_F(Motion, TrajectoryLoadedDuringAMoveWaitsForItsStart) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 200000});
    rig.chips.Start_Trajectory(0);
    rig.wait(2s);
    load(rig, 0, Trajectory{300, 500000, -10000});
    rig.wait(1s);
    const hardware::Long before = rig.chips.Read_Desired_Position(0);
    rig.wait(100ms);
    EXPECT_GT(rig.chips.Read_Desired_Position(0), before + 1000);  // still on the old move
    rig.chips.Start_Trajectory(0);
    until_complete(0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), -10000);
}

TEST_F(Motion, AbruptStopHoldsTheDesiredPositionAtOnce) {
    load(rig, 0, main_filter);
    load(rig, 0, main_trajectory);
    rig.chips.Start_Trajectory(0);
    rig.wait(1s);
    rig.bus.Write_Command(0, controller::code::LTRJ);
    rig.bus.Write_Data_Word(0, controller::trajectory::Stop_Abruptly);
    rig.chips.Start_Trajectory(0);
    EXPECT_LE(until_complete(0), 1100us);
    const hardware::Long held = rig.chips.Read_Desired_Position(0);
    rig.wait(1s);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), held);
}

TEST_F(Motion, MotorOffSequenceCompletesAndLeavesTheAxisFree) {
    load(rig, 0, main_filter);
    load(rig, 0, main_trajectory);
    rig.chips.Start_Trajectory(0);
    rig.wait(2s);
    EXPECT_EQ(status(0) & st::Motor_Off, 0);
    rig.chips.Motor_Off(0);
    EXPECT_EQ(rig.bus.health(0).trajectory_timeouts, 0u);
    EXPECT_EQ(status(0) & (st::Motor_Off | st::Trajectory_Complete), st::Motor_Off | st::Trajectory_Complete);
    rig.wait(1s);
    const hardware::Long at = rig.chips.Read_Real_Position(0);
    rig.wait(10s);
    EXPECT_EQ(rig.chips.Read_Real_Position(0), at);  // zero drive: stiction holds it
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), at);  // the profile follows the free axis

    rig.chips.Stop_Smoothly(0);  // a stop is not a move: the motor stays off
    EXPECT_EQ(status(0) & st::Motor_Off, st::Motor_Off);
    rig.chips.Reset_Interrupts(0, 0);
    load(rig, 0, Trajectory{300, 1000000, 0});
    rig.chips.Start_Trajectory(0);
    EXPECT_EQ(status(0) & (st::Motor_Off | st::Trajectory_Complete), 0);
    until_complete(0);
    rig.wait(2s);
    EXPECT_NEAR(rig.chips.Read_Real_Position(0), 0, 50);
}

TEST_F(Motion, ResetChipDoesNotMove) {
    load(rig, 0, Trajectory{300, 1000000, 10000});
    rig.chips.Start_Trajectory(0);  // all gains zero
    rig.wait(10s);
    EXPECT_EQ(rig.card.machine_position(Axis::Main), 0.0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 10000);
}

TEST_F(Motion, PushMovesTheEncoderAndTheErrorJumpsByThatMuch) {
    rig.chips.Reset_Interrupts(0, 0);
    load(rig, 0, Trajectory{300, 1000000, 0});
    rig.chips.Start_Trajectory(0);  // motor on, zero gains
    rig.wait(10ms);
    rig.card.push(Axis::Main, 1234);
    rig.wait(5s);
    EXPECT_EQ(rig.chips.Read_Real_Position(0), 1234);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 0);

    load(rig, 0, main_filter);  // with gains the axis comes back
    rig.wait(5s);
    EXPECT_NEAR(rig.chips.Read_Real_Position(0), 0, 30);
}

struct FollowingCase {
    const char* name;
    Byte chip;
    Filter filter;
    Trajectory t;
    int strokes;
    std::int32_t at_most;   // peak following error below this
    std::int32_t at_least;  // or above this
};

class FollowingError : public testing::TestWithParam<FollowingCase> {};

TEST_P(FollowingError, PeakOverTheStrokes) {
    const FollowingCase& c = GetParam();
    Rig rig;
    load(rig, c.chip, c.filter);
    const RunFigures f = run_strokes(rig, c.chip, c.t, c.strokes);
    EXPECT_EQ(f.strokes, c.strokes);
    EXPECT_LT(f.peak_error, c.at_most);
    EXPECT_GT(f.peak_error, c.at_least);
}

// The run limits are 8000 (main) and 1000 (polish); the defaults stay below half of them.
INSTANTIATE_TEST_SUITE_P(
    Filters, FollowingError,
    testing::Values(FollowingCase{"main_default", 0, main_filter, main_trajectory, 40, 4000, 0},
                    FollowingCase{"polish_default", 1, polish_filter, polish_trajectory, 10, 500, 0},
                    FollowingCase{"main_bad_filter_trips", 0, Filter{25, 1, 1, 1, 2000}, main_trajectory, 1, 1 << 30, 8000},
                    FollowingCase{"main_seek_filter_at_return_speed", 0, main_seek_filter, Trajectory{300, 1966080, 55000}, 4, 8000, 0},
                    FollowingCase{"polish_seek_filter_at_return_speed", 1, polish_seek_filter, Trajectory{300, 1966080, 100000}, 4, 1000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace simulator
