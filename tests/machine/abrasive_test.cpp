// The abrasive valve by hand and its application timer during a main run.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "machine/parts/abrasive.h"
#include "platform/virtual_timers.h"
#include "rig.h"
#include "support/scripted_port.h"

namespace machine_test {
namespace {

struct ScriptedAbrasive : OnWindow<ScriptedRig, Window::Traj_form, 50> {
    std::optional<bool> application_timer() { return r.screens.timer_enabled(Window::Traj_form, "Abrasive_Application"); }
};

TEST_F(ScriptedAbrasive, BothButtonsInvertOneFlagAndOnlyOneTouchesTheValve) {
    std::size_t at = r.mark();
    click("Apply_Abrasive");
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{"aux 03"});
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Apply_Abrasive"), Colour::Red);
    EXPECT_EQ(r.machine.variable("Abrasive_During_Run_Flag"), -1);
    at = r.mark();
    click("Apply_Abrasive_During_Run");
    EXPECT_EQ(r.trace_since(at), "");
    EXPECT_EQ(r.machine.variable("Abrasive_During_Run_Flag"), 0);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Apply_Abrasive_During_Run"), Colour::Face);
    EXPECT_EQ(r.screens.colour(Window::Traj_form, "Apply_Abrasive"), Colour::Red);
}

TEST_F(ScriptedAbrasive, ArmingNeedsMoreThan33000Counts) {
    click("Apply_Abrasive_During_Run");
    click("Run_Main");
    r.positions(33000, 33000);
    r.m.stroke_runs.Run_Stroke_Main_Timer();
    EXPECT_EQ(application_timer(), false);
    EXPECT_EQ(r.machine.variable("Abrasive_Applied_Flag"), 0);
    r.positions(33001, 33001);
    r.m.stroke_runs.Run_Stroke_Main_Timer();
    EXPECT_EQ(application_timer(), true);
    EXPECT_EQ(r.screens.timer_interval(Window::Traj_form, "Abrasive_Application"), 1);
}

TEST_F(ScriptedAbrasive, ApplicationTimerOpensThenClosesAndStops) {
    click("Decrement_Application_Time");  // 100 ms
    r.machine.state().Abrasive_Applied_Flag = hardware::False;
    std::size_t at = r.mark();
    r.m.abrasive.Abrasive_Application_Timer();
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{"aux 03"});
    EXPECT_EQ(r.machine.variable("Abrasive_Applied_Flag"), -1);
    EXPECT_EQ(r.screens.timer_interval(Window::Traj_form, "Abrasive_Application"), 100);
    at = r.mark();
    r.m.abrasive.Abrasive_Application_Timer();
    EXPECT_EQ(commands(r.trace_since(at)), std::vector<std::string>{"aux 02"});
    EXPECT_EQ(application_timer(), false);
}

// Samples the valve every millisecond of a main run with automatic application.
// The first pass over the home switch redefines chip 0's zero, so the axis is
// first beyond +33000 counts on its second positive stroke.
struct ValveTrace {
    struct Opening {
        platform::Duration at, length;
    };
    std::vector<Opening> openings;
};

// The buttons step by 100 ms, so the application time is set directly.
ValveTrace run_with_application(hardware::Long application_ms, platform::Duration how_long) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    r.run_for(2s);
    r.machine.state().Application_Interval = application_ms;
    r.machine.click(Window::Traj_form, "Apply_Abrasive_During_Run");
    r.machine.click(Window::Traj_form, "Run_Main");
    ValveTrace t;
    bool open = false;
    platform::Duration since{};
    const platform::Duration end = r.clock.now() + how_long;
    while (r.clock.now() < end) {
        r.run_for(1ms);
        const bool now_open = r.card.valve_open();
        if (now_open && !open) since = r.card.valve_switched_at();
        if (!now_open && open) t.openings.push_back({since, r.card.valve_switched_at() - since});
        open = now_open;
    }
    return t;
}

// A dose shorter than the stroke tick: one dose of exactly the application time after each tick beyond +33000.
TEST(AbrasiveRegimes, ShortDosesAfterEachTickBeyondTheThreshold) {
    const ValveTrace t = run_with_application(50, 30s);
    ASSERT_GT(t.openings.size(), 5u);
    for (const auto& o : t.openings) {
        const double ms = std::chrono::duration<double, std::milli>(o.length).count();
        EXPECT_NEAR(ms, 50, 0.1);
    }
}

// A dose longer than the stroke tick: the valve stays open while the axis is on the positive side.
TEST(AbrasiveRegimes, LongDosesKeepTheValveOpenOverThePositiveSide) {
    const ValveTrace t = run_with_application(500, 30s);
    ASSERT_GE(t.openings.size(), 1u);
    for (const auto& o : t.openings) EXPECT_GT(o.length, 1s);
}

}  // namespace
}  // namespace machine_test
