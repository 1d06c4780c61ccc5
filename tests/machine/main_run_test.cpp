// The main-axis stroke run: strokes, limits, dither and the end of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "rig.h"

namespace machine_test {
namespace {

// Both axes are stopped, but only chip 0 gets the closing 01 00 load, so the polish motor is not
// switched off by the end of a main run.
const std::vector<std::string> motor_off_0 = {
    "chip 0: LTRJ 1F data 04 00", "chip 0: STT 01",  // both axes stopped smoothly first
    "chip 1: LTRJ 1F data 04 00", "chip 1: STT 01",
    "chip 0: LTRJ 1F data 01 00", "chip 0: STT 01",
};

// The polish return after start-up is over at once on this card.
struct ScriptedMainRun : OnWindow<ScriptedRig, Window::Traj_form, 50> {
    // The run's timer is enabled exactly as long as the run lasts, so its state serves as the
    // run's state.
    bool running() { return timer("Run_Stroke_Main"); }
};

// On this card every move is complete at once, so every tick is a stroke.
TEST_F(ScriptedMainRun, CountsNPlus1StrokesAndAlternatesTheEnds) {
    // The limit is tested before a stroke and the counter may pass it by one: with 3, four ticks
    // make strokes and the fifth ends the run with the counter still at 4.
    r.machine.state().Run_Duration = 3;
    // Switched on beforehand so that the end of the run has a drive to switch off.
    click("Run_Rotary_Drive");
    click("Run_Main");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Main"), Colour::Red);
    EXPECT_EQ(r.machine.variable("Run_Main_Flag"), -1);
    EXPECT_EQ(r.machine.variable("Stroke_Target_Main"), 55000);
    const std::size_t at = r.mark();
    for (int tick = 0; tick < 4; ++tick) {
        r.positions(0, 0);
        // Calling the handler directly gives exactly one pass for each scripted pair of positions,
        // with no dependence on timer intervals.
        r.m.stroke_runs.Run_Stroke_Main_Timer();
    }
    EXPECT_TRUE(running());
    EXPECT_EQ(r.machine.variable("Stroke_Counter"), 4);
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Stroke_Counter_Readout"), " 4");
    // The target starts at 55000 and changes sign before each load, so the first stroke goes to
    // -55000.
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0),
              (std::vector<Load>{{300, 1000000, -55000}, {300, 1000000, 55000}, {300, 1000000, -55000},
                                 {300, 1000000, 55000}}));

    const std::size_t end_at = r.mark();
    r.positions(0, 0);
    r.m.stroke_runs.Run_Stroke_Main_Timer();
    EXPECT_FALSE(running());
    EXPECT_EQ(r.machine.variable("Stroke_Counter"), 4);
    // The ending tick still reads both positions first. Then comes the run's own smooth stop and
    // interrupt reset, the same three commands as when the button ends a run, and after them the
    // motor-off sequence, which stops chip 0 once more.
    std::vector<std::string> expected = {"chip 0: RDDP 08 read 00 00 00 00", "chip 0: RDRP 0A read 00 00 00 00",
                                         "chip 0: LTRJ 1F data 04 00",     "chip 0: STT 01",
                                         "chip 0: RSTI 1D data 00 00"};
    expected.insert(expected.end(), motor_off_0.begin(), motor_off_0.end());
    expected.insert(expected.end(), {"aux 00", "aux 02"});  // valve closed, then the rotary drive off
    EXPECT_EQ(commands(r.trace_since(end_at)), expected);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Main"), Colour::Face);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Rotary_Drive"), Colour::Face);
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), 0);
    EXPECT_EQ(r.machine.variable("Run_Main_Flag"), 0);
}

// One tick, access by access: two status readouts (9 port accesses each), two
// position reads (a command behind its busy wait, 18, then four bytes behind two
// more, 46) and the trajectory-complete read (9); a stroke adds a trajectory
// load (179) and a start (18). The abrasive arming step puts nothing on the bus.
TEST_F(ScriptedMainRun, PortAccessesPerTick) {
    click("Run_Main");
    // The trace has one line for each port access, so counting newlines counts accesses.
    auto accesses = [&](std::uint8_t status) {
        r.card.statuses(0, {status});
        r.positions(0, 0);
        const std::size_t at = r.mark();
        r.m.stroke_runs.Run_Stroke_Main_Timer();
        const std::string_view t = r.trace_since(at);
        return std::count(t.begin(), t.end(), '\n');
    };
    // 0x80 lacks the trajectory-complete bit 0x04, so the tick only looks: 18 + 128 + 9 = 155
    // accesses.
    EXPECT_EQ(accesses(0x80), 2 * 9 + 2 * (18 + 46) + 9);
    // With bit 0x04 set the same tick also starts a stroke: 155 + 179 + 18 = 352.
    EXPECT_EQ(accesses(0x84), 2 * 9 + 2 * (18 + 46) + 9 + 179 + 18);
}

TEST_F(ScriptedMainRun, FollowingErrorLimitIs8000) {
    // The limit itself is allowed in both directions; 8001 and -8001 are the first values that
    // stop the run.
    for (auto [error, stops] : {std::pair{8000, false}, std::pair{-8000, false}, std::pair{8001, true},
                                std::pair{-8001, true}}) {
        // A case that trips ends the run, so the next one needs a new start. Clicking while it
        // still runs would switch it off instead.
        if (!running()) click("Run_Main");
        // The second position is the real one and the error is real minus desired. The base of
        // 100000 shows that the difference is judged and not the position.
        r.positions(100000, 100000 + error);
        r.m.stroke_runs.Run_Stroke_Main_Timer();
        EXPECT_EQ(running(), !stops) << error;
        EXPECT_EQ(r.screens.caption(Window::Traj_form, "Main_Error"), std::to_string(error));
    }
}

TEST_F(ScriptedMainRun, ARunPastItsLimitEndsAtItsFirstTickWithTheRotaryDriveLeftOff) {
    // The click does not clear the counter, so the first tick already finds it beyond the limit.
    r.machine.state().Stroke_Counter = 1611;
    click("Run_Main");
    const std::size_t at = r.mark();
    r.positions(0, 0);
    r.m.stroke_runs.Run_Stroke_Main_Timer();
    EXPECT_FALSE(running());
    const auto sent = commands(r.trace_since(at));
    ASSERT_FALSE(sent.empty());
    // Bit 02 is set while the drive is off. Closing the valve therefore writes 02 here, and 00 in
    // a run that still has its drive on.
    EXPECT_EQ(sent.back(), "aux 02");  // valve closed; the drive was off and is not touched
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "RP_Main"), "RP_Main");
}

TEST_F(ScriptedMainRun, TheToggleEndsARunWithASmoothStopOnly) {
    click("Run_Rotary_Drive");
    click("Run_Main");
    const std::size_t at = r.mark();
    click("Run_Main");
    EXPECT_FALSE(running());
    // Neither the motor-off sequence nor an aux write follows, so the rotary drive keeps turning
    // after the operator ends a run.
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 0: LTRJ 1F data 04 00", "chip 0: STT 01", "chip 0: RSTI 1D data 00 00"}));
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), -1);
}

TEST_F(ScriptedMainRun, EveryDitherCandidateIsPrintedAndTheOffsetsDoNotAddUp) {
    click("Set_Dither_Main_Flag");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Set_Dither_Main_Flag"), Colour::Red);
    click("Run_Main");
    const std::size_t at = r.mark();
    // An even number, so the alternating target is back at 55000 when it is checked after the
    // loop.
    constexpr int strokes = 400;
    for (int tick = 0; tick < strokes; ++tick) {
        r.positions(0, 0);
        r.m.stroke_runs.Run_Stroke_Main_Timer();
    }
    const auto loads = trajectory_loads(r.trace_since(at), 0);
    ASSERT_EQ(loads.size(), static_cast<std::size_t>(strokes));
    // Every candidate as the window was told it (the window keeps only the newest lines).
    std::vector<long> kept;
    const std::string printed = "print Traj_form ";
    for (const auto& event : r.view.events) {
        if (!event.text.starts_with(printed)) continue;
        // Cuts the 16-character prefix and the two characters that close the event's text, leaving
        // the printed number with its leading space or minus sign.
        const std::string line = event.text.substr(printed.size(), event.text.size() - printed.size() - 2);
        const long d = std::stol(line);
        EXPECT_TRUE(line[0] == ' ' || line[0] == '-') << line;
        // A candidate beyond 9600 counts either way is printed but not used, and another is drawn.
        // Only the rest can be paired with the loads.
        if (std::labs(d) <= 9600) kept.push_back(d);
    }
    ASSERT_EQ(kept.size(), loads.size());
    bool some_offset = false;
    for (int k = 0; k < strokes; ++k) {
        const long end = k % 2 == 0 ? -55000 : 55000;
        // Each offset is measured from the undithered end: a candidate of 120 at k = 0 gives a
        // load at -54880. If offsets added up, the difference would hold earlier candidates too.
        EXPECT_EQ(loads[k].position - end, kept[k]) << k;
        some_offset = some_offset || kept[k] != 0;
    }
    EXPECT_TRUE(some_offset);
    EXPECT_EQ(r.machine.variable("Stroke_Target_Main"), 55000);
    // The offsets spread as a Gaussian of 2640 counts (0.11 inch).
    double sum = 0, squares = 0;
    for (long d : kept) {
        sum += d;
        squares += double(d) * d;
    }
    const double mean = sum / strokes;
    // The mean of 400 draws scatters by about 2640 / 20 = 132 counts and their deviation by about
    // 93, so both tolerances are roughly three times the expected scatter.
    EXPECT_NEAR(mean, 0, 400);
    EXPECT_NEAR(std::sqrt(squares / strokes - mean * mean), 2640, 300);
}

// Run after run, the window keeps only the newest lines it can show, and they are the newest printed.
TEST_F(ScriptedMainRun, PrintedLinesStayBoundedRunAfterRun) {
    r.machine.state().Run_Duration = 400;
    click("Set_Dither_Main_Flag");
    std::vector<std::size_t> kept_after_run;
    for (int run = 0; run < 6; ++run) {
        click("Run_Main");
        while (running()) {
            r.positions(0, 0);
            r.m.stroke_runs.Run_Stroke_Main_Timer();
        }
        kept_after_run.push_back(r.screens.printed(Window::Traj_form).size());
    }
    EXPECT_EQ(kept_after_run, std::vector<std::size_t>(6, machine::Screens::kept_lines));
    std::vector<std::string> told;
    for (const auto& event : r.view.events)
        if (event.text.starts_with("print Traj_form ")) told.push_back(event.text.substr(16, event.text.size() - 18));
    // More lines must have been printed than are kept, or nothing would have been dropped and the
    // comparison below would not show which lines survive.
    ASSERT_GT(told.size(), machine::Screens::kept_lines);
    EXPECT_TRUE(std::equal(told.end() - machine::Screens::kept_lines, told.end(),
                           r.screens.printed(Window::Traj_form).begin()));
}

TEST(MainRun, StrokesOnTheSimulatedCardUntilTheLimit) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    r.run_for(2s);
    // A limit of 1 gives two strokes, one to each end.
    r.machine.state().Run_Duration = 1;
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
    // Valve and drive are both on before the run, so finding them off later is the work of its
    // end.
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Apply_Abrasive"));
    EXPECT_TRUE(r.card.valve_open());
    const std::size_t at = r.mark();
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Main"));
    r.timers.run_until(r.clock.now() + 60s,
                       [&] { return !*r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"); });
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    EXPECT_EQ(r.machine.variable("Stroke_Counter"), 2);
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0),
              (std::vector<Load>{{300, 1000000, -55000}, {300, 1000000, 55000}}));
    EXPECT_FALSE(r.card.valve_open());
    EXPECT_FALSE(r.card.rotary_on());
    const std::string status = r.screens.caption(Window::Traj_form, "Status_Main");
    // Read from the chip itself and not from the caption, which is only added to a failure
    // message.
    EXPECT_NE(r.m.bus.Read_Status(0) & hardware::status::Motor_Off, 0) << status;
    // The time and the peak error can be compared exactly because the card and the clock are both
    // simulated.
    EXPECT_EQ(r.screens.status_text(), "Simulated card | run ended at stroke 2 (stroke limit), 8 s, peak following error 503");
}

// The run's progress counts against the limit in force: an arrow during the run moves it.
TEST(MainRun, TheProgressFollowsTheStrokeLimitChangedDuringTheRun) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Main"));
    r.run_for(7s);
    EXPECT_EQ(r.screens.status_text(), "Simulated card | run: 1 of 1611 strokes");
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Increment_Runtime"));
    EXPECT_EQ(r.screens.status_text(), "Simulated card | run: 1 of 1711 strokes");
}

TEST(MainRun, ACardRemovedMidRunEndsTheRunWithinBounds) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Rotary_Drive"));
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Main"));
    r.run_for(1s);
    r.card.set_fault(simulator::Fault::Card_Absent, true);
    const platform::Duration start = r.clock.now();
    r.timers.run_until(start + 10s, [&] { return !*r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"); });
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Run_Stroke_Main"), false);
    // Simulated time since the card went: the dead chip must end the run in under a second, well
    // before the 10 s deadline.
    EXPECT_LT(r.clock.now() - start, 1s);
    // The drive is recorded as off even though the card is no longer there to act on the command.
    EXPECT_EQ(r.machine.variable("Rotary_Drive_Flag"), 0);
    for (const char* part : {"chip 0 (main axis) not responding", "run ended at stroke 0 (chip 0 not responding)"})
        EXPECT_NE(r.screens.status_text().find(part), std::string::npos) << r.screens.status_text();
    // The same text must also have been sent to the main window's view, not just held in the
    // model.
    EXPECT_NE(r.view.find("status xMain " + r.screens.status_text()), nullptr);
}

}  // namespace
}  // namespace machine_test
