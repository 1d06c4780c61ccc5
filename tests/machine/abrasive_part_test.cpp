// The abrasive valve's part alone: the bus, its state and a stand-in for the operator window.
#include <gtest/gtest.h>

#include "machine/parts/abrasive.h"
#include "rig.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

struct AbrasiveAlone {
    test_support::BusRig bus;
    machine::State state;
    WindowStandIn window{bus.clock, Window::Traj_form, {"Abrasive_Application"}, false};
    machine::Abrasive part{bus.bus, state, window};
    platform::Timer& application = window.timer("Abrasive_Application");
};

// Arming at the end of a passing stroke tick never touches the valve: it clears
// the applied flag on the positive side and starts the timer only when
// application is wanted and the axis is past the threshold.
TEST(AbrasivePart, ArmingTable) {
    struct Case {
        hardware::Long real;
        hardware::Flag during_run, applied;
        bool timer_on;
        hardware::Flag applied_after;
    };
    using hardware::False;
    using hardware::True;
    const Case cases[] = {
        {33001, True, True, true, False},   {33000, True, True, false, False}, {33001, False, True, false, False},
        {-40000, True, True, false, True},  {0, True, True, false, True},
    };
    for (const Case& c : cases) {
        AbrasiveAlone a;
        a.state.main_axis().Real_Position = c.real;
        a.state.Abrasive_During_Run_Flag = c.during_run;
        a.state.Abrasive_Applied_Flag = c.applied;
        a.part.arm();
        EXPECT_EQ(a.bus.trace(), "") << c.real;
        EXPECT_EQ(a.application.enabled(), c.timer_on) << c.real;
        EXPECT_EQ(a.application.interval(), 1) << c.real;
        EXPECT_EQ(a.state.Abrasive_Applied_Flag, c.applied_after) << c.real;
        EXPECT_TRUE(a.window.colours.empty()) << c.real;
    }
}

}  // namespace
}  // namespace machine_test
