// Homing on the simulated card's switches (main at +30000 counts, polish at
// +50000 counts from where the axes start).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <map>
#include <memory>
#include <stdexcept>

#include "machine/parts/homing.h"
#include "simulator/card.h"
#include "platform/virtual_timers.h"
#include "rig.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

// After the polish return that follows start-up.
struct Homing : OnWindow<SimRig, Window::Traj_form, 2000> {
    // The port is closed when a seek finds home and open again once the return has ended, so the
    // tests read it as a sign of the phase.
    bool port_open() { return r.screens.serial_control()->PortOpen(); }
    // Runs until the flag is false again, at most `limit`.
    void run_until_clear(std::string_view flag, platform::Duration limit) {
        // The wait ends at the cleared flag or at the deadline, whichever comes first, and a
        // timeout reports nothing. A caller has to check afterwards that the homing really
        // finished.
        r.timers.run_until(r.clock.now() + limit, [&] { return var(flag) == 0; });
    }
};

// Homing has two phases. The seek lasts until Home_Found_Main_Flag turns -1, and the return lasts
// until Seek_Home_Main_Flag is 0 again, so the seek flag stays set through both.
TEST_F(Homing, MainAxisHomesAtItsSwitchAndReturnsToZero) {
    // Marked before the click, because the filter and the seek trajectory are sent by the click
    // itself.
    const std::size_t at = r.mark();
    click("Seek_Home_Main");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_Main"), Colour::Red);
    EXPECT_TRUE(timer("Position_Monitor"));
    r.timers.run_until(r.clock.now() + 30s, [&] { return var("Home_Found_Main_Flag") != 0; });
    ASSERT_EQ(var("Home_Found_Main_Flag"), -1);
    EXPECT_FALSE(port_open());
    EXPECT_TRUE(timer("Seek_Scan_Main"));
    // The axis is moving when the switch is seen, so the recorded position may lie up to 300
    // counts from 30000.
    EXPECT_NEAR(var("Home_Position_Main"), 30000, 300);

    run_until_clear("Seek_Home_Main_Flag", 30s);
    EXPECT_EQ(var("Seek_Home_Main_Flag"), 0);
    EXPECT_EQ(var("Return_Home_Main_Flag"), 0);
    EXPECT_FALSE(timer("Seek_Scan_Main"));
    EXPECT_TRUE(port_open());
    EXPECT_TRUE(timer("Position_Monitor"));  // left running
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_Main"), Colour::Face);
    // The seek's own filter goes straight to the chip and is not stored in the settings, which is
    // why Proportional_Main still reads 20 further down.
    EXPECT_EQ(commands(r.trace_since(at))[1], "chip 0: LFIL 1E data 19 0F 00 1E 00 01 00 32 07 D0");
    // In order of sending: the slow seek towards 55000, the faster return to the new zero, and
    // last the operator's trajectory. That last load leaves the chip ready for normal use instead
    // of holding the return's target of 0.
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0),
              (std::vector<Load>{{300, 163840, 55000}, {300, 1966080, 0}, {300, 1000000, 55000}}));
    // Home is where the switch was seen, and the axis settles there.
    r.run_for(1s);
    EXPECT_LE(std::abs(r.m.chips.Read_Real_Position(0)), 100);
    // The main PID settings keep their values; the position monitor shows the desired position.
    EXPECT_EQ(var("Proportional_Main"), 20);
    // While the position monitor runs, Main_Error holds the desired position and not a difference
    // between two positions.
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Main_Error"), std::to_string(var("Desired_Position_Main")));
}

TEST_F(Homing, CancelledHalfWay) {
    click("Seek_Home_Main");
    r.run_for(3s);
    // Marked between the two clicks, so the comparison below covers the cancel alone.
    const std::size_t at = r.mark();
    click("Seek_Home_Main");
    // The smooth stop is a load that takes effect at the STT after it. The final load restores the
    // operator's trajectory and has no STT behind it, so the axis stays put. Its last twelve bytes
    // are three four-byte numbers: 00 00 01 2C is 300, 00 0F 42 40 is 1000000 and 00 00 D6 D8 is
    // 55000.
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 0: RSTI 1D data 00 00", "chip 0: LTRJ 1F data 04 00", "chip 0: STT 01",
                                        "chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 00 00 D6 D8"}));
    EXPECT_FALSE(timer("Position_Monitor"));
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_Main"), Colour::Face);
    // Time for a late switch event or scan tick to show itself; a cancelled seek must not find
    // home afterwards.
    r.run_for(5s);
    EXPECT_EQ(var("Home_Found_Main_Flag"), 0);
    EXPECT_FALSE(timer("Seek_Scan_Main"));
    EXPECT_TRUE(port_open());
}

TEST_F(Homing, ASeekAwayFromTheSwitchEndsAtItsTarget) {
    // Reverses the target to -55000, while the switch lies at +30000, so the seek can never meet
    // it.
    click("Main_Direction");
    click("Seek_Home_Main");
    r.run_for(20s);
    EXPECT_EQ(var("Home_Found_Main_Flag"), 0);
    // Reaching the target does not end a seek. Only a switch event, a second click or a chip
    // failure does in these tests, so the flag, the red button and the monitor all stay on.
    EXPECT_EQ(var("Seek_Home_Main_Flag"), -1);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_Main"), Colour::Red);
    EXPECT_FALSE(timer("Seek_Scan_Main"));
    EXPECT_TRUE(timer("Position_Monitor"));
    EXPECT_NEAR(r.card.real_position(simulator::Axis::Main), -55000, 50);
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Main_Error"), "-55000");
}

// Same course as the main axis, with one difference: the polish seek writes its filter into the
// axis settings, and those values remain after the homing has ended.
TEST_F(Homing, PolishAxisHomesWithItsSeekFilterStored) {
    click("Seek_Home_Polish");
    r.timers.run_until(r.clock.now() + 30s, [&] { return var("Home_Found_Polish_Flag") != 0; });
    ASSERT_EQ(var("Home_Found_Polish_Flag"), -1);
    EXPECT_NEAR(var("Home_Position_Polish"), 50000, 300);
    run_until_clear("Seek_Home_Polish_Flag", 30s);
    EXPECT_TRUE(port_open());
    EXPECT_FALSE(timer("Seek_Scan_Polish"));
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_Polish"), Colour::Face);
    // All five values must be the seek filter's; one left at an earlier setting would mean that
    // the stored record and the chip disagree.
    const std::pair<const char*, long long> filter[] = {
        {"DClock_Polish", 25}, {"Proportional_Polish", 20}, {"Integral_Polish", 4},
        {"Derivative_Polish", 30}, {"ILimit_Polish", 2000}};
    for (auto [name, value] : filter) EXPECT_EQ(var(name), value) << name;
    r.run_for(1s);
    EXPECT_LE(std::abs(r.m.chips.Read_Real_Position(1)), 100);
}

// With the port open and no seek, a pass over the switch still redefines home.
TEST_F(Homing, ASwitchEventWithoutASeekDefinesHomeOnly) {
    click("Start_Traj_Main");
    // The move to 55000 crosses the switch at 30000 on its way, so the wait stops in mid-travel
    // with the switch active.
    r.timers.run_until(r.clock.now() + 20s, [&] { return r.card.home_switch(simulator::Axis::Main); });
    // A short while for the switch event to arrive through the open port and be handled.
    r.run_for(20ms);
    EXPECT_NE(var("Home_Position_Main"), 0);
    EXPECT_TRUE(port_open());
    EXPECT_FALSE(timer("Seek_Scan_Main"));
    EXPECT_EQ(var("Home_Found_Main_Flag"), 0);
    // Long enough for the move to finish. With home recorded at exactly 30000, for example, the
    // final reading would be 55000 - 30000 = 25000.
    r.run_for(10s);
    // The target moved with the zero, so the axis stops where it was sent.
    EXPECT_NEAR(r.m.chips.Read_Real_Position(0), 55000 - var("Home_Position_Main"), 100);
}

// The card pulled during the seek or during the return: the homing ends as a
// cancelled seek would, home is not found, and the status line names the chip.
TEST(HomingDeadChip, EndsAsACancelledSeekWithHomeNotFound) {
    struct Case {
        std::string_view axis;
        std::string_view pulled_while;  // the flag that is true when the card goes
        int chip;
        std::string_view chip_name;
        Load normal;  // the operator's trajectory, loaded again
    };
    // Each axis loses its card once in either phase. The seek flag is set by the click, so those
    // rows fail early in the seek; the return flag is set only after home was found.
    const Case cases[] = {
        {"Main", "Seek_Home_Main_Flag", 0, "chip 0 (main axis) not responding", {300, 1000000, 55000}},
        {"Main", "Return_Home_Main_Flag", 0, "chip 0 (main axis) not responding", {300, 1000000, 55000}},
        {"Polish", "Seek_Home_Polish_Flag", 1, "chip 1 (polish axis) not responding", {200, 262144, 100000}},
        {"Polish", "Return_Home_Polish_Flag", 1, "chip 1 (polish axis) not responding", {200, 262144, 100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pulled_while);
        const std::string axis(c.axis);
        // A new rig for each case, since the fault stays set on the card and would spoil the next
        // one.
        SimRig r;
        r.machine.show(Window::Traj_form);
        r.run_for(2s);  // the polish return after start-up
        const auto var = [&](const std::string& name) { return *r.machine.variable(name); };
        ASSERT_TRUE(r.machine.click(Window::Traj_form, "Seek_Home_" + axis));
        r.timers.run_until(r.clock.now() + 1min, [&] { return var(std::string(c.pulled_while)) != 0; });
        // Guards against the deadline passing before the phase was reached, in which case the card
        // would be pulled at the wrong moment.
        ASSERT_NE(var(std::string(c.pulled_while)), 0);
        r.run_for(200ms);
        const std::size_t at = r.mark();
        r.card.set_fault(simulator::Fault::Card_Absent, true);
        r.timers.run_until(r.clock.now() + 1min, [&] { return var("Seek_Home_" + axis + "_Flag") == 0; });

        EXPECT_EQ(var("Seek_Home_" + axis + "_Flag"), 0);
        EXPECT_EQ(var("Return_Home_" + axis + "_Flag"), 0);
        // In the return rows home had already been found, so a zero here means that the failure
        // took it back.
        EXPECT_EQ(var("Home_Found_" + axis + "_Flag"), 0);
        EXPECT_FALSE(*r.screens.timer_enabled(Window::Traj_form, "Seek_Scan_" + axis));
        EXPECT_EQ(r.screens.colour(Window::Traj_form, "Seek_Home_" + axis), Colour::Face);
        // In the return rows the port was closed when the card went, so the failure path has to
        // open it again.
        EXPECT_TRUE(r.screens.serial_control()->PortOpen());
        EXPECT_NE(r.screens.status_text().find(c.chip_name), std::string::npos) << r.screens.status_text();
        const std::vector<std::string> sent = commands(r.trace_since(at));
        const std::string chip = "chip " + std::to_string(c.chip) + ": ";
        // The stop is still sent although the chip no longer answers. It is searched for at any
        // place, because other commands may surround it.
        EXPECT_NE(std::find(sent.begin(), sent.end(), chip + "LTRJ 1F data 04 00"), sent.end());
        // Only the last load counts: whatever came before, the operator's trajectory must be the
        // final one.
        const std::vector<Load> loads = trajectory_loads(r.trace_since(at), c.chip);
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.back(), c.normal);
        // Nothing more happens on that axis: the homing is over.
        const std::size_t after = r.mark();
        r.run_for(2s);
        EXPECT_TRUE(trajectory_loads(r.trace_since(after), c.chip).empty());
    }
}

// A seek that meets a jam or a lost drive ends as a tripped run: motor off, the flags
// false, the button back, and the status line says why. The main axis is read by its
// position monitor all along; the polish axis once its seek should be over.
struct Jam {
    std::string_view button, seek_flag;
    simulator::Axis axis;
    simulator::Fault fault;
    std::string status;
};
struct HomingTrip : Homing, testing::WithParamInterface<Jam> {};

TEST_P(HomingTrip, EndsTheHomingByTheAxissFollowingErrorLimit) {
    const Jam& c = GetParam();
    click(c.button);
    r.run_for(1s);
    r.card.set_fault(c.fault, true);
    const platform::Duration faulted = r.clock.now();
    r.timers.run_until(faulted + 30s, [&] { return var(c.seek_flag) == 0; });
    EXPECT_LT(r.clock.now() - faulted, 10s);
    EXPECT_EQ(var(c.seek_flag), 0);
    EXPECT_FALSE(r.card.motor_on(c.axis));
    EXPECT_EQ(r.screens.colour(Window::Traj_form, c.button), Colour::Face);
    EXPECT_NE(r.screens.status_text().find(c.status), std::string::npos) << r.screens.status_text();
    r.run_for(5s);
    EXPECT_FALSE(r.card.motor_on(c.axis)) << "nothing starts it again";
}

INSTANTIATE_TEST_SUITE_P(
    JamsAndLostDrives, HomingTrip,
    testing::Values(
        Jam{"Seek_Home_Main", "Seek_Home_Main_Flag", simulator::Axis::Main, simulator::Fault::Main_Jammed,
            "main homing ended: following error "},
        Jam{"Seek_Home_Main", "Seek_Home_Main_Flag", simulator::Axis::Main, simulator::Fault::Main_Drive_Lost,
            "main homing ended: following error "},
        Jam{"Seek_Home_Polish", "Seek_Home_Polish_Flag", simulator::Axis::Polish, simulator::Fault::Polish_Jammed,
            "polish homing ended: following error "},
        Jam{"Seek_Home_Polish", "Seek_Home_Polish_Flag", simulator::Axis::Polish, simulator::Fault::Polish_Drive_Lost,
            "polish homing ended: following error "}));

// A trip ends start-up's return to home that was still pending: the tripped axis stays off.
TEST(HomingAfterStartUp, APendingReturnDoesNotStartATrippedAxis) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Run_Polish"));
    ASSERT_EQ(r.screens.timer_enabled(Window::Traj_form, "Seek_Scan_Polish"), true);  // the return is pending
    r.card.set_fault(simulator::Fault::Polish_Jammed, true);
    r.timers.run_until(r.clock.now() + 30s, [&] { return *r.machine.variable("Run_Polish_Flag") == 0; });
    ASSERT_EQ(*r.machine.variable("Run_Polish_Flag"), 0);
    const std::size_t tripped = r.mark();
    r.run_for(5s);
    EXPECT_FALSE(r.card.motor_on(simulator::Axis::Polish));
    EXPECT_TRUE(trajectory_loads(r.trace_since(tripped), 1).empty());
    EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, "Seek_Scan_Polish"), false);
}

}  // namespace
}  // namespace machine_test
