// The direct axis commands on their own: two axis records, the chips, a scripted
// card. Each command sends its own axis's record to its own chip only (the
// whole machine's bus sequences are in manual_test.cpp).
#include <gtest/gtest.h>

#include <functional>

#include "machine/parts/axis_commands.h"
#include "rig.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

using machine::AxisCommands;
using machine::AxisState;

struct CommandsRig {
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    std::array<AxisState, 2> axes{};
    AxisCommands part{chips, axes};
    CommandsRig() {
        axes[0] = {.Acceleration = 300, .Velocity = 1000000, .Position = 55000, .DClock = 25, .Proportional = 20,
                   .Integral = 4, .Derivative = 30, .ILimit = 2000};
        axes[1] = {.Acceleration = 100, .Velocity = 2000, .Position = -3000, .DClock = 7, .Proportional = 1,
                   .Integral = 2, .Derivative = 3, .ILimit = 4};
    }
};

TEST(AxisCommandsPart, EachSendsItsOwnRecordToItsOwnChip) {
    struct Case {
        const char* name;
        std::function<void(AxisCommands&)> run;
        std::function<void(controller::Chips&)> expected;  // the same traffic by the chips' own calls
        hardware::Long main_position, polish_position;
    };
    using C = controller::Chips;
    const Case cases[] = {
        {"update polish", [](AxisCommands& p) { p.Update_Traj_Polish_Axis_Click(); },
         [](C& c) { c.Load_Trajectory(1, 100, 2000, -3000); }, 55000, -3000},
        {"polish direction", [](AxisCommands& p) { p.Polish_Direction_Click(); },
         [](C& c) { c.Load_Trajectory(1, 100, 2000, 3000); }, 55000, 3000},
        {"main filter", [](AxisCommands& p) { p.Update_PID_Filter_Main_Click(); },
         [](C& c) { c.Load_Filter(0, 25, 20, 4, 30, 2000); },
         55000, -3000},
        {"polish filter", [](AxisCommands& p) { p.Update_PID_Filter_Polish_Click(); },
         [](C& c) { c.Load_Filter(1, 7, 1, 2, 3, 4); }, 55000, -3000},
    };
    for (const Case& c : cases) {
        CommandsRig got;
        c.run(got.part);
        CommandsRig want;
        c.expected(want.chips);
        EXPECT_EQ(commands(got.bus.trace()), commands(want.bus.trace())) << c.name;
        EXPECT_EQ(got.axes[0].Position, c.main_position) << c.name;
        EXPECT_EQ(got.axes[1].Position, c.polish_position) << c.name;
    }
}

}  // namespace
}  // namespace machine_test
