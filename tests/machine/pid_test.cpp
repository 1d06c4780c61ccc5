// The PID tuning window's step guards and filter loads.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

using Pid = OnWindow<ScriptedRig, Window::PID_form, 0>;

// Press counts are worked out from the default gains, one unit a press. Proportional_Main starts
// at 20, so 79 presses give 99, 80 give 100 and the ten extra in the next row are refused. The
// lower bound is 1, except that Integral_Polish starts at 0 and a decrement leaves it there.
TEST_F(Pid, StepGuards) {
    struct Case {
        const char* button;
        int presses;
        const char* variable;
        long long expected;
        const char* readout;
        const char* text;
    };
    const Case cases[] = {
        {"Decrement_Integral_Polish", 1, "Integral_Polish", 0, "Int_Polish", " 0"},
        {"Increment_Integral_Polish", 1, "Integral_Polish", 1, "Int_Polish", " 1"},
        {"Decrement_Derivative_Polish", 1, "Derivative_Polish", 1, "Deriv_Polish", " 1"},
        {"Increment_ILimit_Main", 1, "ILimit_Main", 2000, "Int_Limit_Main", " 2000"},
        {"Decrement_ILimit_Polish", 20, "ILimit_Polish", 1, "Int_Limit_Polish", " 1"},
        {"Increment_ILimit_Polish", 2100, "ILimit_Polish", 2000, "Int_Limit_Polish", " 2000"},
        {"Increment_DClock_Main", 240, "DClock_Main", 255, "Derivative_Clock_Main", " 255"},
        {"Decrement_DClock_Polish", 30, "DClock_Polish", 1, "Derivative_Clock_Polish", " 1"},
        {"Increment_Proportional_Main", 79, "Proportional_Main", 99, "Prop_Main", " 99"},
        {"Increment_Proportional_Main", 80, "Proportional_Main", 100, "Prop_Main", " 100"},
        {"Increment_Proportional_Main", 90, "Proportional_Main", 100, "Prop_Main", " 100"},
        {"Decrement_Proportional_Polish", 9, "Proportional_Polish", 1, "Prop_Polish", " 1"},
        {"Increment_Integral_Main", 200, "Integral_Main", 100, "Int_Main", " 100"},
        {"Decrement_Integral_Main", 9, "Integral_Main", 1, "Int_Main", " 1"},
        {"Increment_Derivative_Main", 200, "Derivative_Main", 100, "Deriv_Main", " 100"},
        {"Decrement_Derivative_Main", 40, "Derivative_Main", 1, "Deriv_Main", " 1"},
        {"Increment_Derivative_Polish", 200, "Derivative_Polish", 100, "Deriv_Polish", " 100"},
        {"Increment_DClock_Polish", 300, "DClock_Polish", 255, "Derivative_Clock_Polish", " 255"},
        {"Decrement_DClock_Main", 30, "DClock_Main", 1, "Derivative_Clock_Main", " 1"},
        {"Decrement_ILimit_Main", 2500, "ILimit_Main", 1, "Int_Limit_Main", " 1"},
        {"Increment_Proportional_Polish", 200, "Proportional_Polish", 100, "Prop_Polish", " 100"},
    };
    for (const Case& c : cases) {
        // The rows share one machine, so the defaults are restored first; otherwise each count
        // would start from the previous row's result.
        r.m.settings.Default_Traj_Click();
        click(c.button, c.presses);
        EXPECT_EQ(r.machine.variable(c.variable), c.expected) << c.button << " x" << c.presses;
        EXPECT_EQ(r.screens.caption(Window::PID_form, c.readout), c.text) << c.button;
    }
    // Once raised, the polish integral gain cannot be brought back to 0 by the buttons.
    r.m.settings.Default_Traj_Click();
    // The first press gives 1, and the decrement guard already refuses at 1, so the three presses
    // down change nothing.
    click("Increment_Integral_Polish");
    click("Decrement_Integral_Polish", 3);
    EXPECT_EQ(r.machine.variable("Integral_Polish"), 1);
}

// Main ILimit starts at its upper bound, 2000, and the polish derivative at its lower bound, 1,
// which is why the first two presses are refused.
TEST_F(Pid, ARefusedStepRefreshesNothingAndNoStepReachesAChip) {
    const std::size_t captions = r.view.count_prefix("caption");
    const std::size_t at = r.mark();
    click("Increment_ILimit_Main");
    click("Decrement_Derivative_Polish");
    EXPECT_EQ(r.view.count_prefix("caption"), captions);
    click("Increment_Proportional_Main");
    // An accepted press rewrites the whole window: five parameters for each of two axes make ten
    // captions, not just the edited one.
    EXPECT_EQ(r.view.count_prefix("caption"), captions + 10);
    EXPECT_EQ(r.trace_since(at), "");
}

// Both axes are edited first, so a button that also loaded the other chip would show up as extra
// commands.
TEST_F(Pid, EachUpdateButtonLoadsItsOwnChipOnly) {
    click("Increment_Proportional_Main");
    click("Increment_Integral_Polish");
    std::size_t at = r.mark();
    click("Update_PID_Filter_Polish");
    // After the control word 19 0F come proportional 4, the raised integral 1, derivative 1 and
    // limit 10 (0A). UDF must follow, because the chip holds loaded filter values back until it
    // arrives.
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 1: LFIL 1E data 19 0F 00 04 00 01 00 01 00 0A", "chip 1: UDF 04"}));
    at = r.mark();
    click("Update_PID_Filter_Main");
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 0: LFIL 1E data 19 0F 00 15 00 04 00 1E 07 D0", "chip 0: UDF 04"}));
}

// Closing the window discards its captions but not the gains. The new window shows its design text
// until an accepted press refreshes it, and that press then counts on from the stored 20 to 21.
TEST_F(Pid, ReopenedWindowShowsDesignCaptionsUntilTheNextRefresh) {
    r.machine.close(Window::PID_form);
    EXPECT_FALSE(r.screens.exists(Window::PID_form));
    r.machine.show(Window::PID_form);
    EXPECT_EQ(r.screens.caption(Window::PID_form, "Prop_Main"), "PROPORTIONAL_MAIN");
    click("Increment_Proportional_Main");
    EXPECT_EQ(r.screens.caption(Window::PID_form, "Prop_Main"), " 21");
}

}  // namespace
}  // namespace machine_test
