// Navigation, Escape, the close control and the exit sequence.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

// click tells by its result whether the control was found on a window that is shown: a hidden
// window, one not yet created and an unknown control name each give false.
TEST(Windows, ClicksNeedAShownWindowAndAKnownControl) {
    ScriptedRig r;
    EXPECT_FALSE(r.machine.click(Window::Traj_form, "Stop"));  // exists, hidden
    EXPECT_FALSE(r.machine.click(Window::xtestform, "RDRPtest"));  // does not exist
    EXPECT_FALSE(r.machine.click(Window::xMain, "No_Such_Button"));
    // Taken before the loop, so the empty command list covers showing the windows as well as the
    // four accepted clicks.
    const std::size_t at = r.mark();
    for (auto [w, control] : {std::pair{Window::Traj_form, "Command1"}, std::pair{Window::Traj_form, "mnuSave"},
                              std::pair{Window::Traj_form, "mnuStart_New_Log"}, std::pair{Window::xtestform, "Load_def"}}) {
        r.machine.show(w);
        EXPECT_TRUE(r.machine.click(w, control)) << control;
    }
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{});
}

TEST(Windows, NavigationShowsWithoutLoadingAgain) {
    ScriptedRig r;
    const std::size_t at = r.mark();
    ASSERT_TRUE(r.machine.click(Window::xMain, "Command2"));
    EXPECT_TRUE(r.screens.shown(Window::Traj_form));
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "PidForm"));
    EXPECT_TRUE(r.screens.shown(Window::PID_form));
    EXPECT_EQ(r.screens.caption(Window::PID_form, "Prop_Main"), " 20");
    ASSERT_TRUE(r.machine.click(Window::PID_form, "TrajFormShow"));
    ASSERT_TRUE(r.machine.click(Window::xMain, "TestForm"));
    EXPECT_TRUE(r.screens.shown(Window::xtestform));
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "mnuOpen"));
    EXPECT_TRUE(r.screens.shown(Window::Open_File_Form));
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "mnuSaveAs"));
    EXPECT_TRUE(r.screens.shown(Window::Save_As_File_Form));
    // Both counts run from the start of the rig, not from the mark, so a second load of the window
    // during the clicks would raise them to 2.
    EXPECT_EQ(r.view.count_prefix("created Traj_form"), 1u);
    EXPECT_EQ(r.serial.opens, 1);
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{});
}

TEST(Windows, EscapePerWindow) {
    // Escape ends the machine from each of these windows, so every pass needs a fresh rig.
    for (Window w : {Window::xMain, Window::PID_form, Window::xtestform}) {
        ScriptedRig r;
        r.machine.show(w);
        EXPECT_TRUE(r.machine.escape(w));
        EXPECT_TRUE(r.machine.ended()) << machine::name_of(w);
        EXPECT_EQ(r.view.quits, 1);
    }
    ScriptedRig r;
    r.machine.show(Window::Traj_form);
    const std::size_t at = r.mark();
    EXPECT_TRUE(r.machine.escape(Window::Traj_form));
    EXPECT_FALSE(r.machine.ended());
    // After the control word 00 2A come three 32-bit values, high byte first: 00 00 01 2C is 300,
    // 00 0F 42 40 is 1000000 and 00 00 D6 D8 is 55000. No STT follows, so Escape loads this
    // trajectory without starting it.
    EXPECT_EQ(commands(r.trace_since(at)),
              std::vector<std::string>{"chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 00 00 D6 D8"});
}

// Every way out runs the same steps: outputs off first, both axes stopped, both motors off.
TEST(Windows, EveryExitControlRunsTheSameSequence) {
    // 04 00 is the stop and 01 00 further down is the motor-off. Each load is paired with an STT
    // because a loaded trajectory takes effect only when it is started.
    const std::vector<std::string> stop0 = {"chip 0: LTRJ 1F data 04 00", "chip 0: STT 01"};
    const std::vector<std::string> stop1 = {"chip 1: LTRJ 1F data 04 00", "chip 1: STT 01"};
    std::vector<std::string> expected = {"aux 02", "aux 02"};
    // Both chips are stopped twice over before chip 0's motor goes off; then both are stopped once
    // more and chip 1's motor goes off last. With the two aux writes that makes 18 commands, and
    // the comparison below is sensitive to their order.
    for (const auto* part : {&stop0, &stop1, &stop0, &stop1}) expected.insert(expected.end(), part->begin(), part->end());
    expected.insert(expected.end(), {"chip 0: LTRJ 1F data 01 00", "chip 0: STT 01"});
    expected.insert(expected.end(), stop0.begin(), stop0.end());
    expected.insert(expected.end(), stop1.begin(), stop1.end());
    expected.insert(expected.end(), {"chip 1: LTRJ 1F data 01 00", "chip 1: STT 01"});

    // A null control name stands for closing the window, which has no named control to click; the
    // loop picks click or close by it.
    const std::pair<Window, const char*> exits[] = {
        {Window::xMain, "Command3"}, {Window::Traj_form, "Exit"},      {Window::Traj_form, "mnuExit"},
        {Window::PID_form, "Exit"},  {Window::xtestform, "Command2"}, {Window::xMain, nullptr},  // close control
    };
    for (auto [w, control] : exits) {
        ScriptedRig r;
        r.machine.show(w);
        // Marked after show, so anything sent while the window comes up stays out of the
        // comparison.
        const std::size_t at = r.mark();
        if (control)
            ASSERT_TRUE(r.machine.click(w, control));
        else
            r.machine.close(w);
        EXPECT_EQ(commands(r.trace_since(at)), expected) << (control ? control : "close");
        EXPECT_TRUE(r.machine.ended());
        EXPECT_EQ(r.view.quits, 1);
        EXPECT_EQ(r.view.count_prefix("destroyed"), 0u);  // no window is unloaded
    }
}

TEST(Windows, NothingHappensAfterTheExit) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Main"));
    // Lets the run started by Run_Main go on for a second, so that the exit meets a machine at
    // work rather than an idle one.
    r.run_for(1s);
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Exit"));
    // Marked after the exit, so its own commands are left out. The trace must then stay wholly
    // empty, not just free of commands, through five seconds of time, a click, a show and a close.
    const std::size_t at = r.mark();
    r.run_for(5s);
    EXPECT_FALSE(r.machine.click(Window::Traj_form, "Run_Main"));
    r.machine.show(Window::xtestform);
    r.machine.close(Window::Traj_form);
    EXPECT_EQ(r.trace_since(at), "");
    EXPECT_FALSE(r.screens.exists(Window::xtestform));
    // The close after the exit is ignored too: the window still exists and the quit count stays at
    // 1.
    EXPECT_TRUE(r.screens.exists(Window::Traj_form));
    EXPECT_EQ(r.view.quits, 1);
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), 0);
}

TEST(Windows, ClosingTheOperatorWindowAndShowingItAgain) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    r.run_for(2s);  // the polish return after start-up is done
    // One step down takes Velocity_Main from 1000000 to 900000, a value that differs from the
    // starting one and so shows below what closing and showing again do to it.
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Decrement_Velocity_Main"));
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Status"));
    EXPECT_EQ(r.screens.serial_control()->PortOpen(), true);

    std::size_t at = r.mark();
    r.machine.close(Window::Traj_form);
    EXPECT_FALSE(r.screens.exists(Window::Traj_form));
    // The serial control goes away with the window, so its pointer has to be fetched again after
    // each show.
    EXPECT_EQ(r.screens.serial_control(), nullptr);
    EXPECT_NE(r.view.find("destroyed Traj_form"), nullptr);
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{});  // no motor or output command
    EXPECT_EQ(r.machine.variable("Velocity_Main"), 900000);  // the state is not affected

    at = r.mark();
    r.machine.show(Window::Traj_form);
    EXPECT_EQ(r.view.count_prefix("created Traj_form"), 2u);
    // Creating the window again puts the starting value back: 900000 outlived the close but not
    // the new load.
    EXPECT_EQ(r.machine.variable("Velocity_Main"), 1000000);
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Status_Main"), "STATUS MAIN");
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Velocity_Main_Readout"), " 1.2 in/sec   ");
    EXPECT_TRUE(r.screens.serial_control()->PortOpen());
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0), (std::vector<Load>{{300, 1000000, 55000}}));
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1), (std::vector<Load>{{200, 262144, 100000}}));
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Seek_Scan_Polish"), true);
    r.run_for(2s);
    // The mark is still the one from before the show, so the first entry is the load already
    // checked above. The two seconds add the move to 0 and the return to 100000.
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1),
              (std::vector<Load>{{200, 262144, 100000}, {300, 1966080, 0}, {200, 262144, 100000}}));
}

}  // namespace
}  // namespace machine_test
