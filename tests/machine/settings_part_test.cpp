// Settings editing on its own: the state, the loads on a scripted card, and the
// stand-in window's record of the readouts written. A press that changes its value refreshes its
// own readouts and loads nothing; a refused press writes nothing at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "machine/parts/settings.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

struct SettingsAlone {
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    machine::State state;
    machine::AxisCommands loads{chips, state.axes};
    WindowStandIn window{bus.clock, machine::Window::Traj_form, {}, false, {machine::Window::PID_form}};
    machine::EventStream events{bus.bus};
    machine::Settings part{state, loads, window, events};
};

TEST(SettingsPart, APressRefreshesOnlyItsReadouts) {
    struct Case {
        machine::Window window;
        const char* control;
        std::size_t readouts;  // how many captions the press writes
        const char* one;       // one of them, with its text; "" when refused
        const char* text;
    };
    using machine::Window;
    const Case cases[] = {
        {Window::Traj_form, "Increment_Runtime", 1, "Run_Duration_Readout", " 1710"},
        {Window::Traj_form, "Decrement_Application_Time", 1, "Application_Time", " .1"},
        {Window::Traj_form, "Increment_Velocity_Polish", 7, "Velocity_Polish_Readout", " 12000"},
        {Window::PID_form, "Increment_ILimit_Polish", 10, "PID_form.Int_Limit_Polish", " 5"},
        {Window::PID_form, "Decrement_Proportional_Main", 0, "", ""},  // already at 1
    };
    for (const Case& c : cases) {
        SettingsAlone s;
        s.state.Run_Duration = 1610;
        s.state.Application_Interval = 200;
        s.state.polish_axis().Velocity = 2000;
        s.state.polish_axis().ILimit = 4;
        s.state.main_axis().Proportional = 1;
        const machine::StepButton* b = machine::step_button(c.window, c.control);
        ASSERT_NE(b, nullptr) << c.control;
        s.part.step_click(*b);
        EXPECT_EQ(s.window.shown.size(), c.readouts) << c.control;
        if (*c.one) {
            EXPECT_EQ(s.window.shown[c.one], c.text) << c.control;
        }
        EXPECT_EQ(s.bus.trace(), "") << c.control;
    }
}

}  // namespace
}  // namespace machine_test
