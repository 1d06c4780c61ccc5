#include "machine/decisions.h"

#include <gtest/gtest.h>

namespace {

using namespace machine;
using hardware::False;
using hardware::True;

TEST(Run_Check, Ends_On_Error_Limit_Stroke_Limit_Or_A_Silent_Chip) {
    using enum Run_Check;
    struct Case {
        std::int64_t error, limit;
        bool over_limit, responding;
        Run_Check expected;
    };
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

TEST(Homing, Phases_And_Scan_Steps) {
    EXPECT_EQ(homing_phase(False, False, false), Homing_Phase::Idle);
    EXPECT_EQ(homing_phase(True, False, false), Homing_Phase::Seeking);
    EXPECT_EQ(homing_phase(True, False, true), Homing_Phase::Stopping);
    EXPECT_EQ(homing_phase(True, True, true), Homing_Phase::Returning);
    // The polish scan timer runs once after the window is made, with no seek.
    EXPECT_EQ(homing_phase(False, False, true), Homing_Phase::Stopping);
    // A seek cancelled while returning: the scan carries on.
    EXPECT_EQ(homing_phase(False, True, true), Homing_Phase::Returning);

    struct Case {
        Homing_Phase phase;
        bool complete;
        Scan_Action expected;
    };
    const Case cases[] = {
        {Homing_Phase::Stopping, false, Scan_Action::Wait},
        {Homing_Phase::Stopping, true, Scan_Action::Start_Return},
        {Homing_Phase::Returning, false, Scan_Action::Wait},
        {Homing_Phase::Returning, true, Scan_Action::Finish},
        {Homing_Phase::Seeking, true, Scan_Action::Wait},
        {Homing_Phase::Idle, true, Scan_Action::Wait},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan_step(c.phase, c.complete), c.expected) << static_cast<int>(c.phase) << " " << c.complete;
}

TEST(Abrasive, Timer_Phases_And_Arming) {
    EXPECT_EQ(abrasive_tick(False), Valve_Tick::Open);
    EXPECT_EQ(abrasive_tick(True), Valve_Tick::Close_And_Stop);

    struct Case {
        Long real;
        Flag during_run, applied;
        bool clear, enable;
    };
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

    EXPECT_TRUE(valid_timer_interval(0));
    EXPECT_TRUE(valid_timer_interval(65535));
    EXPECT_FALSE(valid_timer_interval(-100));
    EXPECT_FALSE(valid_timer_interval(65536));
}

}  // namespace
