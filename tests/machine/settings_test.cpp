// The operator window's editing buttons and readouts.
#include <gtest/gtest.h>

#include "machine/window_model/layout.h"
#include "machine/state/step_buttons.h"
#include "rig.h"

namespace machine_test {
namespace {

using Settings = OnWindow<ScriptedRig, Window::Traj_form, 0>;

// Guards look at the value before the step, so the last accepted step may pass the bound.
// Velocity_Polish falls by 10000 a press: after 26 presses 2144 is still positive, press 27 gives
// -7856, and further presses are refused. In the same way Run_Duration goes from 9910 to 10010 and
// stops there.
TEST_F(Settings, EditingLimits) {
    struct Case {
        const char* first;  // a click before the presses, or nullptr
        const char* button;
        int presses;
        const char* variable;
        long long expected;
    };
    // Position steps are 2400 on both axes but treat a reversed target differently. On the main
    // axis they change the distance and keep the sign, so a decrement takes -55000 to -52600. On
    // the polish axis they are signed: a decrement at -100000 is refused, and 43 increments cross
    // zero to 3200.
    const Case cases[] = {
        {nullptr, "Decrement_Velocity_Main", 10, "Velocity_Main", 0},
        {nullptr, "Decrement_Velocity_Main", 12, "Velocity_Main", 0},
        {nullptr, "Decrement_Velocity_Polish", 27, "Velocity_Polish", -7856},
        {nullptr, "Decrement_Velocity_Polish", 30, "Velocity_Polish", -7856},
        {nullptr, "Decrement_Runtime", 20, "Run_Duration", 10},
        {nullptr, "Increment_Runtime", 90, "Run_Duration", 10010},
        {nullptr, "Decrement_Acceleration_Main", 10, "Acceleration_Main", 50},
        {nullptr, "Increment_Acceleration_Main", 80, "Acceleration_Main", 4000},
        {nullptr, "Decrement_Acceleration_Polish", 10, "Acceleration_Polish", 50},
        {nullptr, "Increment_Acceleration_Polish", 80, "Acceleration_Polish", 4000},
        {nullptr, "Position_Decrement_Main", 21, "Position_Main", 4600},
        {nullptr, "Position_Decrement_Main", 25, "Position_Main", 4600},
        {nullptr, "Position_Increment_Main", 186, "Position_Main", 501400},
        {nullptr, "Position_Increment_Main", 190, "Position_Main", 501400},
        {"Main_Direction", "Position_Decrement_Main", 1, "Position_Main", -52600},
        {"Main_Direction", "Position_Decrement_Main", 25, "Position_Main", -4600},
        {"Main_Direction", "Position_Increment_Main", 1, "Position_Main", -57400},
        {"Main_Direction", "Position_Increment_Main", 190, "Position_Main", -501400},
        {nullptr, "Decrement_Position_Polish", 50, "Position_Polish", 4000},
        {nullptr, "Increment_Position_Polish", 200, "Position_Polish", 500800},
        {"Polish_Direction", "Decrement_Position_Polish", 3, "Position_Polish", -100000},
        {"Polish_Direction", "Increment_Position_Polish", 1, "Position_Polish", -97600},
        {"Polish_Direction", "Increment_Position_Polish", 43, "Position_Polish", 3200},
        {nullptr, "Decrement_Application_Time", 2, "Application_Interval", 0},
        {nullptr, "Decrement_Application_Time", 3, "Application_Interval", 0},
        {nullptr, "Increment_Application_Time", 700, "Application_Interval", 65500},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(r.machine.click(Window::Traj_form, "Default_Traj"));
        // Set by hand because the rows need fixed starting values and Default_Traj does not
        // restore the run duration.
        r.machine.state().Application_Interval = 200;
        r.machine.state().Run_Duration = 1610;
        // Comes after the defaults, which would otherwise undo the reversal.
        if (c.first) click(c.first);
        click(c.button, c.presses);
        EXPECT_EQ(var(c.variable), c.expected) << c.button << " x" << c.presses;
    }
}

TEST_F(Settings, ReadoutsFollowTheEdits) {
    click("Main_Direction");
    // The direction box does not refresh the readout.
    EXPECT_EQ(readout("Position_Main_Readout"), " 2.2 inch      ");
    // An edit of one value refreshes the other trajectory readouts too, so the reversed position
    // appears now. The same distance reads 2.2 forwards and -2.3 reversed, because tenths are
    // rounded down rather than towards zero.
    click("Increment_Acceleration_Main");
    EXPECT_EQ(readout("Position_Main_Readout"), "-2.3 inch      ");
    EXPECT_EQ(readout("Acceleration_Main_Readout"), " .8 in/sec^2");
    click("Decrement_Velocity_Main", 10);
    EXPECT_EQ(readout("Velocity_Main_Readout"), " 0 in/sec   ");
    click("Decrement_Runtime");
    EXPECT_EQ(readout("Run_Duration_Readout"), " 1510");
    // The interval is shown divided by 1000: 200 becomes 100 and reads " .1".
    click("Decrement_Application_Time");
    EXPECT_EQ(readout("Application_Time"), " .1");
    click("Decrement_Application_Time");
    EXPECT_EQ(readout("Application_Time"), " 0");
    click("Increment_Application_Time", 3);
    EXPECT_EQ(readout("Application_Time"), " .3");
}

TEST_F(Settings, ARefusedEditChangesAndRefreshesNothing) {
    // Sixteen steps of 100 bring 1610 down to 10, where the next decrement is refused.
    click("Decrement_Runtime", 16);
    const std::size_t captions = r.view.count_prefix("caption");
    const std::size_t at = r.mark();
    click("Decrement_Runtime");
    // From 200, two presses are accepted and the third is refused at 0, as is the single press
    // after it.
    click("Decrement_Application_Time", 3);
    click("Decrement_Application_Time");
    EXPECT_EQ(r.view.count_prefix("caption"), captions + 2);  // the two accepted time edits only
    EXPECT_EQ(r.trace_since(at), "");
}

// An edit waits in the state until something loads it. The direction boxes send the axis's whole
// trajectory, so the edited position 57400 and polish speed 272144 go out with the reversed sign.
TEST_F(Settings, EditsReachNoChipAndDirectionBoxesLoadTheReversedTarget) {
    const std::size_t at = r.mark();
    click("Increment_Velocity_Polish");
    click("Position_Increment_Main");
    EXPECT_EQ(r.trace_since(at), "");
    click("Main_Direction");
    click("Main_Direction");
    click("Polish_Direction");
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0),
              (std::vector<Load>{{300, 1000000, -57400}, {300, 1000000, 57400}}));
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1), (std::vector<Load>{{200, 272144, -100000}}));
}

// The defaults replace the reversed target with 55000, while the shortened run duration and the
// stroke counter keep their values.
TEST_F(Settings, DefaultTrajectorySendsFourLoadsAndKeepsTheCounters) {
    click("Decrement_Runtime");
    r.machine.state().Stroke_Counter = 7;
    click("Main_Direction");
    // Marked after the direction click, whose own load would otherwise be counted.
    const std::size_t at = r.mark();
    click("Default_Traj");
    const auto sent = commands(r.trace_since(at));
    // Each chip gets three commands: a filter load, one that is not compared here, and a
    // trajectory load. The size check is fatal because the lines below index into the list.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].substr(0, 13), "chip 0: LFIL ");
    EXPECT_EQ(sent[2].substr(0, 13), "chip 0: LTRJ ");
    EXPECT_EQ(sent[3].substr(0, 13), "chip 1: LFIL ");
    EXPECT_EQ(sent[5].substr(0, 13), "chip 1: LTRJ ");
    EXPECT_EQ(var("Position_Main"), 55000);
    EXPECT_EQ(var("Run_Duration"), 1510);
    EXPECT_EQ(var("Stroke_Counter"), 7);
}

// Each row is a button of its window, names that button's click handler and a state variable.
TEST(StepButtons, EveryRowIsAButtonOfItsWindow) {
    machine::State s;
    // The rows refer to controls, handlers and variables by text, which the compiler cannot check,
    // so a misspelt name has to be caught here.
    for (const machine::StepButton& b : machine::step_buttons()) {
        EXPECT_NE(machine::layout::control(b.window, b.control), nullptr) << b.control;
        EXPECT_EQ(b.handler, std::string(b.control) + "_Click");
        EXPECT_TRUE(machine::state_variable(s, b.variable)) << b.control;
    }
}

}  // namespace
}  // namespace machine_test
