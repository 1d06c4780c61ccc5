// The operator window's direct commands as they reach the bus.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

// The data is a two-byte control word, 00 2A, then acceleration, velocity and position as
// four-byte numbers, high byte first. Here 01 2C is 300, 0F 42 40 is 1000000 and D6 D8 is 55000;
// the polish load below carries 200, 262144 and 100000.
const std::string main_load = "chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 00 00 D6 D8";
const std::string polish_load = "chip 1: LTRJ 1F data 00 2A 00 00 00 C8 00 04 00 00 00 01 86 A0";

// The rows fix the order as well as the content: the main start sends RSTI before its load, the
// polish start loads first, and both finish with STT. Main_Direction sends the usual main load
// with the target negated, FF FF 29 28 being -55000.
TEST(ManualCommands, BusSequences) {
    struct Case {
        const char* control;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"Update_Traj_Main_Axis", {main_load}},
        {"Update_Traj_Polish_Axis", {polish_load}},
        {"Start_Traj_Main", {"chip 0: RSTI 1D data 00 00", main_load, "chip 0: STT 01"}},
        {"Start_Traj_Polish", {polish_load, "chip 1: RSTI 1D data 00 00", "chip 1: STT 01"}},
        {"Main_Direction", {"chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 FF FF 29 28"}},
        {"Define_Home_Main", {"chip 0: DFH 02"}},
        {"Define_Home_Polish", {"chip 1: DFH 02"}},
        {"RST_INT", {"chip 0: RSTI 1D data 00 00", "chip 1: RSTI 1D data 00 00"}},
        {"ResetButton", {"reset"}},
        {"Status", {}},
        {"Stop",
         {"chip 0: LTRJ 1F data 04 00", "chip 0: STT 01", "chip 1: LTRJ 1F data 04 00", "chip 1: STT 01", "aux 02"}},
        {"Run_Rotary_Drive", {"aux 00"}},
    };
    for (const Case& c : cases) {
        // A new rig for each row keeps a click that changes state, such as the reversal by
        // Main_Direction, from altering what later rows send.
        ScriptedRig r;
        r.machine.show(Window::Traj_form);
        // Marked after the window is shown, so that traffic from starting the machine and opening
        // the window is not compared.
        const std::size_t at = r.mark();
        ASSERT_TRUE(r.machine.click(Window::Traj_form, c.control));
        EXPECT_EQ(commands(r.trace_since(at)), c.sent) << c.control;
    }
}

TEST(ManualCommands, StopWithNoRunAndTheRotaryToggle) {
    ScriptedRig r;
    r.machine.show(Window::Traj_form);
    // A failed ASSERT_TRUE returns from the lambda, not from the test, so the steps after it still
    // run.
    auto click = [&](const char* c) { ASSERT_TRUE(r.machine.click(Window::Traj_form, c)) << c; };
    click("Run_Rotary_Drive");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Rotary_Drive"), Colour::Red);
    click("Run_Rotary_Drive");
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), 0);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Rotary_Drive"), Colour::Face);
    click("Run_Rotary_Drive");
    click("Stop");
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), 0);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Rotary_Drive"), Colour::Face);
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Polish"), false);
    // Stop cleared the flag, so this click switches the drive on again (-1). Had the flag stayed
    // set, the toggle would have left 0.
    click("Run_Rotary_Drive");
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), -1);
}

TEST(ManualCommands, PowerOffDuringRuns) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    auto click = [&](const char* c) { ASSERT_TRUE(r.machine.click(Window::Traj_form, c)) << c; };
    click("Run_Rotary_Drive");
    click("Run_Main");
    click("Run_Polish");
    // These two seconds are virtual time and come back as the "2 s" in the status text below.
    r.run_for(2s);
    click("Power_Down");
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Polish"), false);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Main"), Colour::Face);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Polish"), Colour::Face);
    EXPECT_FALSE(r.card.rotary_on());
    // The run flags are not touched.
    EXPECT_EQ(r.machine.variable("Run_Main_Flag"), -1);
    click("Status");
    for (const char* readout : {"Status_Main", "Status_Polish"}) {
        // The readout holds hexadecimal text, hence base 16. The Motor_Off bit is masked out
        // because other status bits may be set as well.
        const int status = std::stoi(r.screens.caption(Window::Traj_form, readout), nullptr, 16);
        EXPECT_NE(status & hardware::status::Motor_Off, 0) << readout;
    }
    // MOTOR POWER OFF ends the run as STOP does.
    EXPECT_EQ(r.screens.status_text(),
              "Simulated card | run ended at stroke 0 (stopped by the operator), 2 s, peak following error 501");
}

}  // namespace
}  // namespace machine_test
