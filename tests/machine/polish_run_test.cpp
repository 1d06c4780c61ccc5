// The polish-axis stroke run.
#include <gtest/gtest.h>

#include "rig.h"

namespace machine_test {
namespace {

struct ScriptedPolishRun : OnWindow<ScriptedRig, Window::Traj_form, 50> {
    // A run is judged by its stroke timer; a timer that does not exist counts as not running.
    bool running() { return timer("Run_Stroke_Polish"); }
};

// Every tick finds the trajectory complete and so sends the next stroke. The speed is read afresh
// each time, 262144 then 272144, while the target keeps the 100000 copied at the start although
// the edit has made the setting 97600.
TEST_F(ScriptedPolishRun, AlternatesTheEndsWithFreshSpeedsAndTheAmplitudeCopiedAtStart) {
    click("Run_Polish");
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Run_Polish"), Colour::Red);
    const std::size_t at = r.mark();
    r.positions(0, 0);
    r.m.stroke_runs.Run_Stroke_Polish_Timer();
    click("Increment_Velocity_Polish");
    click("Decrement_Position_Polish");  // applies only from the next run
    for (int tick = 0; tick < 2; ++tick) {
        r.positions(0, 0);
        r.m.stroke_runs.Run_Stroke_Polish_Timer();
    }
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 1),
              (std::vector<Load>{{200, 262144, -100000}, {200, 272144, 100000}, {200, 272144, -100000}}));
    EXPECT_EQ(trajectory_loads(r.trace_since(at), 0), std::vector<Load>{});
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "RP_Polish"), "0");
}

// The error is real minus desired position, and its size must exceed 1000 to trip: 1000 and -1000
// pass, 3999 - 5000 = -1001 does not.
TEST_F(ScriptedPolishRun, FollowingErrorLimitIs1000AndTheTripSwitchesTheMotorOff) {
    click("Run_Polish");
    for (int error : {1000, -1000}) {
        r.positions(5000, 5000 + error);
        r.m.stroke_runs.Run_Stroke_Polish_Timer();
        EXPECT_TRUE(running()) << error;
    }
    // The trip's full order is checked: chip 1 is stopped and its interrupts reset, both chips are
    // stopped, and last comes control word 01 00, motor off.
    const std::size_t at = r.mark();
    r.positions(5000, 3999);
    r.m.stroke_runs.Run_Stroke_Polish_Timer();
    EXPECT_FALSE(running());
    EXPECT_EQ(r.screens.caption(Window::Traj_form, "Polish_Error"), "-1001");
    EXPECT_EQ(r.machine.variable("Run_Polish_Flag"), 0);
    EXPECT_EQ(commands(r.trace_since(at)),
              (std::vector<std::string>{"chip 1: RDDP 08 read 00 00 13 88", "chip 1: RDRP 0A read 00 00 0F 9F",
                                        "chip 1: LTRJ 1F data 04 00", "chip 1: STT 01", "chip 1: RSTI 1D data 00 00",
                                        "chip 0: LTRJ 1F data 04 00", "chip 0: STT 01", "chip 1: LTRJ 1F data 04 00",
                                        "chip 1: STT 01", "chip 1: LTRJ 1F data 01 00", "chip 1: STT 01"}));
}

}  // namespace
}  // namespace machine_test
