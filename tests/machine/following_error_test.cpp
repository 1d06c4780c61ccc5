// The following-error limits of both runs on the simulated card.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

struct LimitCase {
    const char* run_button;
    const char* run_timer;
    const char* error_readout;
    std::size_t chip;
    simulator::Axis axis;
    std::int32_t push;  // exactly the limit, in the direction of the push
    const char* at_limit;
    const char* past_limit;
    const char* status;  // after the trip
};

// The axis cannot move (filters and trajectories cleared by RESET, no velocity), so
// a push of the load by hand makes an exact following error: the limit itself
// continues the run, one count more ends it.
TEST(FollowingError, APushedAxisTripsJustPastTheLimit) {
    const LimitCase cases[] = {
        {"Run_Main", "Run_Stroke_Main", "Main_Error", 0, simulator::Axis::Main, 8000,
         "8000", "8001", "Simulated card | run ended at stroke 1 (following error 8001 over the limit 8000), 1 s"},
        {"Run_Polish", "Run_Stroke_Polish", "Polish_Error", 1,
         simulator::Axis::Polish, -1000, "-1000", "-1001",
         "Simulated card | polish run ended: following error -1001 over the limit 1000"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.run_button);
        SimRig r;
        r.machine.show(Window::Traj_form);
        r.run_for(2s);
        r.machine.state().axes[c.chip].Velocity = 0;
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
        EXPECT_EQ(r.screens.status_text(), c.status);
    }
}

}  // namespace
}  // namespace machine_test
