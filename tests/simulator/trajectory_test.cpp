/*
 * Checks the motion profile by itself, calling step once per sample until it returns true for a
 * finished move. Moves are compared with the time of an ideal trapezoid or triangle, then stops, a
 * change of target in mid-move and a shift of the origin are tried. Speed and position carry over
 * from call to call, so the number of steps before a stop or a new move decides what is being
 * tested.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "simulator/trajectory_generator.h"

namespace simulator {
namespace {

// Velocity and acceleration are whole numbers in 1/65536 count per sample, while positions are
// whole counts.
constexpr double unit = 65536.0;

// Samples until the profile reports the move finished.
int run(TrajectoryGenerator& g, int limit = 1000000) {
    // Counts from 1, so the finishing step is included. A move that never ends gives -1, which
    // fails the timing checks instead of hanging the test.
    for (int n = 1; n <= limit; ++n)
        if (g.step()) return n;
    return -1;
}

// The continuous trapezoid (or triangle) time for a move, in samples.
double profile_time(double distance, double acceleration, double velocity) {
    const double a = acceleration / unit, v = velocity / unit;
    // Both ramps together need v * v / a. For 55000 counts at 300 and 1000000 that is 50863, so
    // the move cruises and takes 3604 + 3333, about 6938 samples. For 2000 counts the second
    // formula gives about 1322.
    if (distance >= v * v / a) return distance / v + v / a;
    return 2 * std::sqrt(distance / a);
}

struct MoveCase {
    std::int32_t from, to;
    std::int64_t acceleration, velocity;
};

class TrapezoidTiming : public testing::TestWithParam<MoveCase> {};

TEST_P(TrapezoidTiming, ReachesTheTargetInTheProfileTime) {
    const MoveCase c = GetParam();
    TrajectoryGenerator g;
    // Sets the starting point at rest, so the distance is exactly to minus from.
    g.hold_at(c.from);
    g.start_move(c.to, c.acceleration, c.velocity);
    const int samples = run(g);
    EXPECT_NEAR(samples, profile_time(std::abs(c.to - c.from), double(c.acceleration), double(c.velocity)), 2.0);
    EXPECT_EQ(g.position(), c.to);
    EXPECT_EQ(g.velocity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Moves, TrapezoidTiming,
                         testing::Values(MoveCase{0, 55000, 300, 1000000},       // main stroke
                                         MoveCase{55000, -55000, 300, 1000000},  // main stroke back
                                         MoveCase{0, -100000, 200, 262144},      // polish stroke
                                         MoveCase{0, 2000, 300, 1000000},        // triangle: never reaches speed
                                         MoveCase{500, 0, 300, 1966080},         // short return
                                         MoveCase{0, 7, 65536, 655360}));       // a few counts, hard acceleration

TEST(Trajectory, PeakSpeedAndRateStayWithinTheLoadedValues) {
    TrajectoryGenerator g;
    g.start_move(55000, 300, 1000000);
    std::int64_t previous = 0;
    while (!g.step()) {
        EXPECT_LE(std::llabs(g.velocity() - previous), 300);
        EXPECT_LE(g.velocity(), 1000000);
        previous = g.velocity();
    }
}

TEST(Trajectory, SmoothStopBrakesAtTheLoadedRate) {
    TrajectoryGenerator g;
    g.start_move(1000000, 300, 1000000);
    for (int i = 0; i < 5000; ++i) g.step();
    // Full speed takes about 3334 samples, so 5000 are enough. The braking time and distance below
    // hold only from this speed.
    ASSERT_EQ(g.velocity(), 1000000);
    // Braking is measured from here: about 25431 counts, with a tolerance of two samples of travel
    // at full speed, about 30 counts.
    const std::int32_t at = g.position();
    g.stop_smoothly(300);
    const int samples = run(g);
    EXPECT_NEAR(samples, 1000000.0 / 300, 1.0);
    // v^2 / 2a: the braking distance of the continuous profile, within a count or two.
    EXPECT_NEAR(g.position() - at, (1000000.0 / unit) * (1000000.0 / unit) / (2 * 300 / unit), 2 * 1000000.0 / unit);
    EXPECT_TRUE(g.idle());
}

TEST(Trajectory, AbruptStopHoldsWhereItIs) {
    TrajectoryGenerator g;
    g.start_move(100000, 300, 1000000);
    for (int i = 0; i < 1000; ++i) g.step();
    const std::int32_t at = g.position();
    g.stop_abruptly();
    // The very next step already reports the move finished, with no ramp.
    EXPECT_TRUE(g.step());
    EXPECT_EQ(g.position(), at);
}

TEST(Trajectory, TargetTooCloseToStopForIsOvershotAndReachedFromBeyond) {
    TrajectoryGenerator g;
    g.start_move(100000, 300, 1000000);
    for (int i = 0; i < 5000; ++i) g.step();
    const std::int32_t here = g.position();
    // Braking from full speed takes about 25431 counts, so a target 100 counts ahead must be
    // passed and approached again from the other side.
    g.start_move(here + 100, 300, 1000000);  // far less than the braking distance
    std::int32_t furthest = here;
    int samples = 0;
    while (!g.step()) {
        furthest = std::max(furthest, g.position());
        ASSERT_LT(++samples, 100000);
    }
    EXPECT_GT(furthest, here + 100);
    EXPECT_EQ(g.position(), here + 100);
}

TEST(Trajectory, ShiftMovesPositionAndTargetTogether) {
    TrajectoryGenerator g;
    g.start_move(55000, 300, 1000000);
    for (int i = 0; i < 3000; ++i) g.step();
    const std::int32_t before = g.position();
    // The argument is the old position that becomes the new zero, so it is subtracted: 55000 turns
    // into 35000. After 3000 samples the profile is still speeding up, and the move must go on
    // undisturbed.
    g.shift(20000);
    EXPECT_EQ(g.position(), before - 20000);
    EXPECT_EQ(g.target(), 35000);
    run(g);
    EXPECT_EQ(g.position(), 35000);
}

}  // namespace
}  // namespace simulator
