// The following-error limits of both runs on the simulated card.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

struct Limit_Case {
    const char* run_button;
    const char* run_timer;
    const char* error_readout;
    hardware::Long machine::State::*velocity;
    simulator::Axis axis;
    std::int32_t push;  // exactly the limit, in the direction of the push
    const char* at_limit;
    const char* past_limit;
};

// The axis cannot move (filters and trajectories cleared by RESET, no velocity), so
// a push of the load by hand makes an exact following error: the limit itself
// continues the run, one count more ends it.
TEST(Following_Error, A_Pushed_Axis_Trips_Just_Past_The_Limit) {
    const Limit_Case cases[] = {
        {"Run_Main", "Run_Stroke_Main", "Main_Error", &machine::State::Velocity_Main, simulator::Axis::Main, 8000,
         "8000", "8001"},
        {"Run_Polish", "Run_Stroke_Polish", "Polish_Error", &machine::State::Velocity_Polish,
         simulator::Axis::Polish, -1000, "-1000", "-1001"},
    };
    for (const Limit_Case& c : cases) {
        SCOPED_TRACE(c.run_button);
        Sim_Rig r;
        r.machine.show(Window::Traj_form);
        r.run_for(2s);
        r.machine.state().*c.velocity = 0;
        ASSERT_TRUE(r.machine.click(Window::Traj_form, "ResetButton"));
        ASSERT_TRUE(r.machine.click(Window::Traj_form, c.run_button));
        r.run_for(250ms);
        r.card.push(c.axis, c.push);
        r.run_for(300ms);
        EXPECT_EQ(r.screens.caption(Window::Traj_form, c.error_readout), c.at_limit);
        EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, c.run_timer), true);
        r.card.push(c.axis, c.push > 0 ? 1 : -1);
        r.run_for(300ms);
        EXPECT_EQ(r.screens.caption(Window::Traj_form, c.error_readout), c.past_limit);
        EXPECT_EQ(r.screens.timer_enabled(Window::Traj_form, c.run_timer), false);
    }
}

}  // namespace
}  // namespace machine_test
