// The life cycle on its own: the window model over a recording view, and the
// parts it calls (settings, stroke runs, manual commands) on a scripted card;
// no click or tick table, no status line.
#include <gtest/gtest.h>

#include <optional>

#include "machine/parts/lifecycle.h"
#include "rig.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

struct LifecycleAlone {
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    machine::State state;
    platform::VirtualTimers timers{bus.clock};
    RecordingView view{bus.recorder};
    SwitchLines serial;
    machine::Screens screens{view, timers, serial};
    machine::ScreenWindow traj{screens, Window::Traj_form};
    machine::AxisCommands loads{chips, state.axes};
    machine::EventStream events{bus.bus};
    machine::Publisher publisher{bus.bus, events};
    machine::PositionReadings readings{events};
    machine::Settings settings{state, loads, traj, events};
    platform::Random random;
    machine::Abrasive abrasive{bus.bus, state, traj};
    machine::ManualCommands manual{
        {bus.bus, chips, traj, traj, [this](std::string_view c) { screens.repaint(Window::Traj_form, c); }}};
    machine::StrokeRuns runs{{bus.bus, chips, state, traj, traj, events, readings, random, abrasive,
                              [this] { manual.Status_Click(); }, [this] { manual.rotary_drive_off(); },
                              [](hardware::Byte) {}}};
    int refreshes = 0;
    machine::Lifecycle part{{bus.bus, chips, state, screens, view, publisher, settings, runs, manual,
                             [this] { ++refreshes; }}};
    std::vector<machine::RunEndReason> ended;
    machine::Subscription watch = events.subscribe<machine::RunEnded>(
        [this](const machine::RunEnded& e, platform::Duration) { ended.push_back(e.reason); });

    LifecycleAlone() {
        screens.set_hooks({.load = [this](Window w) { part.Form_Load(w); }, .tick = [](const machine::TimerDesign&) {}, .comm = [] {}});
        part.Main();
    }
};

// Closing the main window is the exit; closing the operator window unloads it
// and ends its runs with no bus traffic; closing a window never made does nothing.
TEST(LifecyclePart, WhatClosingAWindowDoes) {
    struct Case {
        Window window;
        bool exits;
        bool destroyed;
        std::vector<machine::RunEndReason> ended;
    };
    using R = machine::RunEndReason;
    const Case cases[] = {
        {Window::xMain, true, false, {R::Exit}},
        {Window::Traj_form, false, true, {R::Window_Closed}},
        {Window::xtestform, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(machine::name_of(c.window)));
        LifecycleAlone a;
        a.runs.Run_Main_Click();
        const std::size_t at = a.bus.trace().size();
        a.part.close(c.window);
        const std::vector<std::string> sent = commands(std::string_view(a.bus.trace()).substr(at));
        EXPECT_EQ(a.part.ended(), c.exits);
        EXPECT_EQ(a.view.quits, c.exits ? 1 : 0);
        EXPECT_EQ(a.refreshes, c.exits ? 1 : 0);
        EXPECT_EQ(a.view.count_prefix("destroyed"), c.destroyed ? 1u : 0u);
        EXPECT_EQ(a.serial.closes, c.exits || c.destroyed ? 1 : 0);  // the exit's halt closes the port too
        EXPECT_EQ(a.ended, c.ended);
        if (c.exits) {
            ASSERT_GE(sent.size(), 2u);
            EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 2), (std::vector<std::string>{"aux 02", "aux 02"}));
        } else {
            EXPECT_EQ(sent, std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace machine_test
