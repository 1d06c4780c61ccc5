// Homing's part alone: the chips on a scripted card and a stand-in for the operator window.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "machine/parts/homing.h"
#include "rig.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

// The part alone, with a stand-in for the operator window and no switch port:
// a seek's start differs by axis only as its description says.
TEST(HomingPart, ASeekStartFollowsItsAxisDescription) {
    struct Alone {
        test_support::BusRig bus;
        controller::Chips chips{bus.bus};
        std::array<machine::AxisState, 2> axes{};
        machine::AxisCommands loads{chips, axes};
        WindowStandIn window{bus.clock,
                             Window::Traj_form,
                             {"Position_Monitor", "Seek_Scan_Main", "Seek_Scan_Polish"},
                             false};
        machine::EventStream events{bus.bus};
        machine::Publisher publisher{bus.bus, events};
        machine::PositionReadings readings{events};
        platform::VirtualTimers timers{bus.clock};
        std::unique_ptr<platform::Timer> watch = timers.make([] {});
        machine::Homing part{{bus.bus, chips, axes, loads, window, window, readings, publisher,
                              []() -> platform::MSComm& { throw std::logic_error("a seek's start uses no port"); },
                              [] {}, *watch, [] { return true; }}};
    };
    struct Case {
        const machine::AxisDescription* axis;
        void (machine::Homing::*click)();
        bool monitor_on;
        hardware::Long proportional_after;  // the record's own gain was 9
    };
    const Case cases[] = {
        {&machine::main_axis_description, &machine::Homing::Seek_Home_Main_Click, true, 9},
        {&machine::polish_axis_description, &machine::Homing::Seek_Home_Polish_Click, false,
         controller::polish_seek_filter.kp},
    };
    for (const Case& c : cases) {
        Alone a;
        machine::AxisState& own = a.axes[c.axis->chip];
        own.Proportional = 9;
        own.Position = 5000;
        (a.part.*c.click)();
        EXPECT_EQ(own.Seek_Home_Flag, hardware::True) << c.axis->seek_button;
        EXPECT_EQ(own.Proportional, c.proportional_after) << c.axis->seek_button;
        EXPECT_EQ(a.window.on("Position_Monitor"), c.monitor_on)
            << c.axis->seek_button;
        const controller::Chips::Move& m = a.chips.last_move(c.axis->chip);
        EXPECT_EQ(m.velocity, c.axis->seek_velocity) << c.axis->seek_button;
        EXPECT_EQ(m.target, 5000) << c.axis->seek_button;
        EXPECT_EQ(test_support::flow(a.bus.trace(), 1 - c.axis->chip), "") << c.axis->seek_button;
    }
}

}  // namespace
}  // namespace machine_test
