#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "hardware/ports.h"
#include "support/sim_rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
namespace st = hardware::status;
using hardware::Byte;

// Divides elapsed virtual time in microseconds to give chip samples, the unit the expected profile
// times are worked out in.
constexpr double sample_us = 512;

class Motion : public testing::Test {
protected:
    Byte status(Byte chip) { return rig.bus.Read_Status(chip); }
    // Polls trajectory complete back to back, as Motor_Off does; the time it took.
    platform::Duration until_complete(Byte chip, platform::Duration limit = 60s) {
        const auto start = rig.clock.now();
        // The loop has no wait of its own and relies on the polls themselves moving the virtual
        // clock on. Reaching the limit ends it without a failure, so the caller's checks must
        // catch a move that never completed.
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
        // Acceleration and velocity carry 16 fraction bits. The target serves as the distance,
        // which holds only if the profile starts from zero; chip 0 is used twice, so its second
        // case depends on the command and wait at the top of the loop.
        const double a = c.t.acceleration / 65536.0, v = c.t.velocity / 65536.0, d = c.t.position;
        // v * v / a is the distance taken by both ramps together. With 300 and 1000000 it is about
        // 50863 counts, so the move to 3000 never reaches full speed and takes 2 * sqrt(3000 /
        // 0.00458), about 1619 samples.
        const double expected = d >= v * v / a ? d / v + v / a : 2 * std::sqrt(d / a);
        EXPECT_NEAR(samples, expected, 2.0) << c.t.position;
        EXPECT_EQ(rig.chips.Read_Desired_Position(c.chip), c.t.position);
    }
}

// A watcher gets the samples in time order with each axis's positions in its own place, the
// newest always what the card shows: one axis moving while the other rests away from zero (the
// usual loop), then both moving at once.
TEST_F(Motion, WatchedSamplesHoldEachAxisInItsPlace) {
    using hardware::Axis;
    load(rig, 0, main_filter);
    load(rig, 1, polish_filter);
    load(rig, 1, Trajectory{300, 1000000, 1234});
    rig.chips.Start_Trajectory(1);
    until_complete(1);
    std::vector<Card::Sample> seen;
    const unsigned watcher =
        rig.card.watch_samples([&](std::span<const Card::Sample> s) { seen.insert(seen.end(), s.begin(), s.end()); });
    struct Case {
        std::array<bool, 2> moving;
        hardware::Long to;
    };
    for (const Case c : {Case{{true, false}, 5000}, Case{{false, true}, -3000}, Case{{true, true}, 700}}) {
        for (Byte chip = 0; chip < 2; ++chip)
            if (c.moving[chip]) {
                load(rig, chip, Trajectory{300, 1000000, c.to});
                rig.chips.Start_Trajectory(chip);
            }
        for (int step = 0; step < 4000; ++step) {
            rig.wait(std::chrono::microseconds(static_cast<int>(sample_us)));
            const std::array desired{rig.card.desired_position(Axis::Main), rig.card.desired_position(Axis::Polish)};
            const std::array real{rig.card.real_position(Axis::Main), rig.card.real_position(Axis::Polish)};
            ASSERT_FALSE(seen.empty());
            ASSERT_EQ(seen.back().desired, desired) << c.to << " at step " << step;
            ASSERT_EQ(seen.back().real, real) << c.to << " at step " << step;
        }
        EXPECT_EQ(seen.back().desired[c.moving[0] ? 0 : 1], c.to);
    }
    rig.card.unwatch_samples(watcher);
    for (std::size_t k = 1; k < seen.size(); ++k) ASSERT_GT(seen[k].time, seen[k - 1].time);
}

TEST_F(Motion, SmoothStopClearsCompleteAtItsStartAndSetsItAtRestAndStartResumesToTheHeldTarget) {
    load(rig, 0, main_filter);
    load(rig, 0, Trajectory{300, 1000000, 200000});
    rig.chips.Start_Trajectory(0);
    // The ramp takes 1000000 / 300, about 3333 samples or 1.7 s, so full speed is reached by now.
    // The braking time expected below is the same 3333 samples and would be shorter from a lower
    // speed.
    rig.wait(2s);  // cruising
    rig.chips.Stop_Smoothly(0);
    // Both bits are clear while braking: the stop counts as a motion in progress and the motor
    // stays on.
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

// A trajectory loaded during a move waits for its STT. With a new acceleration in it the
// chip refuses an STT that would start a new move (command error, the old move goes on)
// until the move completes or a stop is started; a stop is always obeyed.
TEST_F(Motion, StartAfterALoadDuringAMove) {
    enum class Then { Start, Complete_Then_Start, Stop_Then_Start, Motor_Off_Then_Start };
    struct Case {
        const char* what;
        bool acceleration;  // the load during the move carries an acceleration
        Then then;
        bool refused;
    };
    const Case cases[] = {
        {"velocity and target only, started", false, Then::Start, false},
        {"with acceleration, started", true, Then::Start, true},
        {"with acceleration, started after the move completed", true, Then::Complete_Then_Start, false},
        {"with acceleration, started after a smooth stop", true, Then::Stop_Then_Start, false},
        {"with acceleration, started after motor off", true, Then::Motor_Off_Then_Start, false},
    };
    namespace tr = controller::trajectory;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each case, so that a refused start or a motor off cannot carry over into
        // the next one. It is used instead of the fixture's.
        Rig r;
        const auto until_complete = [&r](Byte chip) {
            // Hides the fixture's function of the same name and polls every 10 ms instead. A
            // failed ASSERT_LT leaves only this lambda, so the test body goes on after it.
            for (; !r.chips.Trajectory_Complete(chip); r.wait(10ms)) ASSERT_LT(r.clock.now(), 120s);
        };
        load(r, 0, main_filter);
        load(r, 0, Trajectory{300, 1000000, 200000});
        r.chips.Start_Trajectory(0);
        r.wait(2s);
        if (c.acceleration) {
            load(r, 0, Trajectory{300, 500000, -10000});
        } else {
            // Written by hand to leave the acceleration out. The control word announces which
            // values follow, and the data must then come in that order, velocity before position.
            // Split_Long takes the value and Write_Data_Long only the chip, so the two calls
            // belong together in pairs.
            r.bus.Write_Command(0, controller::code::LTRJ);
            r.bus.Write_Data_Word(0, tr::Velocity_Follows | tr::Position_Follows);
            r.bus.Split_Long(500000);
            r.bus.Write_Data_Long(0);
            r.bus.Split_Long(-10000);
            r.bus.Write_Data_Long(0);
        }
        const hardware::Long before = r.chips.Read_Desired_Position(0);
        r.wait(100ms);
        // Cruising at 15.26 counts per sample covers about 2980 counts in 100 ms, well above 1000.
        // Had the new load taken effect, the axis would be braking to turn back toward -10000.
        EXPECT_GT(r.chips.Read_Desired_Position(0), before + 1000);  // still on the old move
        switch (c.then) {
            case Then::Start: break;
            case Then::Complete_Then_Start: until_complete(0); break;
            case Then::Stop_Then_Start:
                r.chips.Stop_Smoothly(0);
                until_complete(0);
                break;
            case Then::Motor_Off_Then_Start: r.chips.Motor_Off(0); break;
        }
        // Clears flags left by earlier commands, so that a Command_Error read below comes from the
        // start that follows.
        r.chips.Reset_Interrupts(0, 0);
        r.chips.Start_Trajectory(0);
        r.wait(1ms);
        EXPECT_EQ((r.bus.Read_Status(0) & st::Command_Error) != 0, c.refused);
        until_complete(0);
        EXPECT_EQ(r.chips.Read_Desired_Position(0), c.refused ? 200000 : -10000);
        // A refused start does not throw the load away: the second start reaches -10000 without
        // loading again.
        if (!c.refused) continue;
        // The old move has completed: now the start goes.
        r.chips.Start_Trajectory(0);
        until_complete(0);
        EXPECT_EQ(r.chips.Read_Desired_Position(0), -10000);
    }
}

TEST_F(Motion, AbruptStopHoldsTheDesiredPositionAtOnce) {
    load(rig, 0, main_filter);
    load(rig, 0, main_trajectory);
    rig.chips.Start_Trajectory(0);
    rig.wait(1s);
    rig.bus.Write_Command(0, controller::code::LTRJ);
    // The control word stands alone, as an abrupt stop carries no values. Like any load it waits
    // for the start command, which here begins the stop and not a move.
    rig.bus.Write_Data_Word(0, controller::trajectory::Stop_Abruptly);
    rig.chips.Start_Trajectory(0);
    // Just over two samples of 512 us, so there is no room for a braking ramp.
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
    // No timeout counted means that Motor_Off saw the trajectory complete and did not give up
    // waiting for it.
    EXPECT_EQ(rig.bus.health(0).trajectory_timeouts, 0u);
    EXPECT_EQ(status(0) & (st::Motor_Off | st::Trajectory_Complete), st::Motor_Off | st::Trajectory_Complete);
    // The load may still be coasting when the motor goes off; the resting position is read only
    // after this.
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
    // A start turns the motor back on, unlike the stop above, and clears both bits.
    EXPECT_EQ(status(0) & (st::Motor_Off | st::Trajectory_Complete), 0);
    until_complete(0);
    // Completion only says that the profile has arrived; the load gets this time to settle on it.
    rig.wait(2s);
    EXPECT_NEAR(rig.chips.Read_Real_Position(0), 0, 50);
}

TEST_F(Motion, ResetChipDoesNotMove) {
    load(rig, 0, Trajectory{300, 1000000, 10000});
    rig.chips.Start_Trajectory(0);  // all gains zero
    // The profile needs about 1.5 s for 10000 counts and runs to its end although no filter was
    // loaded and the load never moves.
    rig.wait(10s);
    EXPECT_EQ(rig.card.machine_position(Axis::Main), 0.0);
    EXPECT_EQ(rig.chips.Read_Desired_Position(0), 10000);
}

TEST_F(Motion, PushMovesTheEncoderAndTheErrorJumpsByThatMuch) {
    rig.chips.Reset_Interrupts(0, 0);
    // A move to where the axis already is turns the motor on, so the desired position stays at 0.
    // With the motor off it would follow the push and there would be no error to see.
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

// Both bounds are strict. A filter that should hold gets 0 as its lower bound, while the bad one
// gets an upper bound of 1 << 30, out of the way, so that only exceeding 8000 counts.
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
    // A run cut short could show a small peak, so the bounds mean something only if the full
    // number of strokes was made.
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
