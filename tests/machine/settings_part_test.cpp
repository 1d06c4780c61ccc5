// Settings editing on its own: the state, the loads on a scripted card, and a
// record of the readouts written. A press that changes its value refreshes its
// own readouts and loads nothing; a refused press writes nothing at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "machine/settings.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

struct SettingsAlone {
    struct Shown final : machine::Readouts {
        std::map<std::string, std::string> text;  // "window.control" -> text
        void show(machine::Window w, std::string_view control, const std::string& t) override {
            text[(w == machine::Window::PID_form ? "PID." : "Traj.") + std::string(control)] = t;
        }
    };
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    machine::State state;
    machine::AxisCommands loads{chips, state.axes};
    Shown shown;
    machine::EventStream events{bus.bus};
    machine::Settings part{state, loads, shown, events};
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
        {Window::Traj_form, "Increment_Runtime", 1, "Traj.Run_Duration_Readout", " 1710"},
        {Window::Traj_form, "Decrement_Application_Time", 1, "Traj.Application_Time", " .1"},
        {Window::Traj_form, "Increment_Velocity_Polish", 7, "Traj.Velocity_Polish_Readout", " 12000"},
        {Window::PID_form, "Increment_ILimit_Polish", 10, "PID.Int_Limit_Polish", " 5"},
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
        EXPECT_EQ(s.shown.text.size(), c.readouts) << c.control;
        if (*c.one) {
            EXPECT_EQ(s.shown.text[c.one], c.text) << c.control;
        }
        EXPECT_EQ(s.bus.trace(), "") << c.control;
    }
}

}  // namespace
}  // namespace machine_test
