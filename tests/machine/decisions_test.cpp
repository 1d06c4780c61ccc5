#include "machine/state/decisions.h"

#include <gtest/gtest.h>

namespace {

using namespace machine;
using hardware::False;
using hardware::True;

TEST(RunCheck, EndsOnErrorLimitStrokeLimitOrASilentChip) {
    using enum RunCheck;
    struct Case {
        std::int64_t error, limit;
        bool over_limit, responding;
        RunCheck expected;
    };
    // The limit itself is still allowed, in both directions: 8000 and -8000 go on, 8001 and -8001
    // end the run. The error is 64 bits wide because the difference of two 32-bit positions can
    // reach -2147483648 - 2147483647 = -4294967295.
    const Case cases[] = {
        {8000, 8000, false, true, Go_On},
        {-8000, 8000, false, true, Go_On},
        {8001, 8000, false, true, Following_Error},
        {-8001, 8000, false, true, Following_Error},
        {1000, 1000, false, true, Go_On},
        {-1001, 1000, false, true, Following_Error},
        {0, 8000, true, true, Stroke_Limit},
        {0, 8000, false, false, Chip_Not_Responding},
        {-4294967295LL, 8000, false, true, Following_Error},
        // Several at once: a silent chip's positions mean nothing, and an error beyond the limit outranks the count.
        {9000, 8000, true, false, Chip_Not_Responding},
        {9000, 8000, true, true, Following_Error},
    };
    for (const Case& c : cases)
        EXPECT_EQ(run_check(c.error, c.limit, c.over_limit, c.responding), c.expected)
            << c.error << " " << c.limit << " " << c.over_limit << " " << c.responding;
}

TEST(Homing, PhasesAndScanSteps) {
    EXPECT_EQ(homing_phase(False, False, false), HomingPhase::Idle);
    EXPECT_EQ(homing_phase(True, False, false), HomingPhase::Seeking);
    EXPECT_EQ(homing_phase(True, False, true), HomingPhase::Stopping);
    EXPECT_EQ(homing_phase(True, True, true), HomingPhase::Returning);
    // The polish scan timer runs once after the window is made, with no seek.
    EXPECT_EQ(homing_phase(False, False, true), HomingPhase::Stopping);
    // A seek cancelled while returning: the scan carries on.
    EXPECT_EQ(homing_phase(False, True, true), HomingPhase::Returning);

    struct Case {
        HomingPhase phase;
        bool complete;
        ScanAction expected;
    };
    // Completion counts only while Stopping or Returning. In Seeking and Idle a completed move
    // must not start a return or finish the homing.
    const Case cases[] = {
        {HomingPhase::Stopping, false, ScanAction::Wait},
        {HomingPhase::Stopping, true, ScanAction::Start_Return},
        {HomingPhase::Returning, false, ScanAction::Wait},
        {HomingPhase::Returning, true, ScanAction::Finish},
        {HomingPhase::Seeking, true, ScanAction::Wait},
        {HomingPhase::Idle, true, ScanAction::Wait},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan_step(c.phase, c.complete), c.expected) << static_cast<int>(c.phase) << " " << c.complete;
}

TEST(Abrasive, TimerPhasesAndArming) {
    // The flag says whether a dose has been applied: the first tick finds it False and opens the
    // valve, the next finds it True, closes the valve and stops the timer.
    EXPECT_EQ(abrasive_tick(False), ValveTick::Open);
    EXPECT_EQ(abrasive_tick(True), ValveTick::Close_And_Stop);

    struct Case {
        Long real;
        Flag during_run, applied;
        bool clear, enable;
    };
    // Clearing depends on the position alone, above 0. Enabling also needs a position above 33000
    // and the during-run flag. The applied flag changes neither: at 33001 with during_run True,
    // both of its values give the same answer.
    const Case cases[] = {
        {33000, True, True, true, false},   // the threshold is strict
        {33001, True, True, true, true},    // an open dose is turned back into an armed one
        {33001, True, False, true, true},   {33001, False, True, true, false},
        {1, True, True, true, false},       {0, True, False, false, false},
        {-40000, True, False, false, false},
    };
    for (const Case& c : cases) {
        const Arming a = arming(c.real, c.during_run, c.applied);
        EXPECT_EQ(a.clear_applied, c.clear) << c.real << " " << c.during_run << " " << c.applied;
        EXPECT_EQ(a.enable_timer, c.enable) << c.real << " " << c.during_run << " " << c.applied;
    }

    // Both ends of 0 to 65535 are valid. The application time buttons step by 100 ms, so -100 is
    // what one step below zero would give.
    EXPECT_TRUE(valid_timer_interval(0));
    EXPECT_TRUE(valid_timer_interval(65535));
    EXPECT_FALSE(valid_timer_interval(-100));
    EXPECT_FALSE(valid_timer_interval(65536));
}

}  // namespace
