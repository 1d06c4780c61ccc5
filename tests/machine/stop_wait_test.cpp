// How long MOTOR POWER OFF may wait for each chip's stop on the simulated card,
// and what the windows show meanwhile.
#include <gtest/gtest.h>

#include <functional>

#include "rig.h"

namespace machine_test {
namespace {

using Session = std::function<void(SimRig&)>;

void click(SimRig& r, std::string_view control) { ASSERT_TRUE(r.machine.click(Window::Traj_form, control)) << control; }

void clicks(SimRig& r, std::string_view control, int n) {
    for (int i = 0; i < n; ++i) click(r, control);
}

constexpr platform::Duration samples(std::int64_t n) { return 2 * n * 512us + 500ms; }

TEST(StopBounds, FollowTheProfileEachChipRuns) {
    struct Case {
        const char* name;
        Session session;
        platform::Duration main, polish;
    };
    const Case cases[] = {
        {"after start-up (the polish axis back at 0)", [](SimRig& r) { r.run_for(2s); }, 500ms, 500ms},
        {"a default main run at full speed",
         [](SimRig& r) {
             click(r, "Run_Main");
             r.run_for(3s);
         },
         samples(3334), 500ms},
        {"a default polish run",
         [](SimRig& r) {
             r.run_for(2s);
             click(r, "Run_Polish");
             r.run_for(3s);
         },
         500ms, samples(1311)},
        {"after homing the main axis",
         [](SimRig& r) {
             click(r, "Seek_Home_Main");
             r.timers.run_until(r.clock.now() + 2min, [&] { return r.machine.state().main_axis().Seek_Home_Flag == 0; });
             ASSERT_EQ(r.machine.state().main_axis().Home_Found_Flag, -1);
         },
         500ms, 500ms},
        {"a main run at the slowest editable settings",
         [](SimRig& r) {
             clicks(r, "Decrement_Acceleration_Main", 5);  // 50
             clicks(r, "Decrement_Velocity_Main", 9);      // 100000
             click(r, "Update_Traj_Main_Axis");
             click(r, "Run_Main");
             r.run_for(3s);
         },
         samples(2000), 500ms},
    };
    for (const Case& c : cases) {
        SimRig r;
        r.machine.show(Window::Traj_form);
        c.session(r);
        EXPECT_EQ(r.m.chips.stop_bound(0), c.main) << c.name;
        EXPECT_EQ(r.m.chips.stop_bound(1), c.polish) << c.name;
    }
}

// A default main run stopped at full speed: the stop takes about 1.7 s, the
// bound about twice that, and the wait ends on the chip's completion.
TEST(StopBounds, AHealthyDefaultStopIsBoundedByAboutTwiceItsDuration) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    click(r, "Run_Main");
    r.run_for(1800ms);  // the first stroke is at full speed from 1.7 s to 1.85 s
    const platform::Duration bound = r.m.chips.stop_bound(0);
    const platform::Duration start = r.clock.now();
    click(r, "Power_Down");
    const platform::Duration stop = r.clock.now() - start;
    EXPECT_EQ(r.bus.health(0).trajectory_timeouts, 0u);
    EXPECT_GT(stop, 1600ms);
    EXPECT_LT(bound, 2.5 * stop);
}

// MOTOR POWER OFF during a main run: while it waits the status line counts the
// time and the windows are painted, and nothing else happens: the bus traffic
// is the same as without the report.
TEST(StopWait, ShowsWhatIsAwaitedAndLeavesTheTraceAsItIs) {
    const auto session = [](SimRig& r) {
        r.machine.show(Window::Traj_form);
        click(r, "Run_Main");
        r.run_for(1800ms);
        click(r, "Power_Down");
        r.run_for(1s);
    };
    SimRig reported;
    session(reported);
    SimRig silent;
    silent.m.chips.on_stop_wait = nullptr;
    session(silent);
    EXPECT_EQ(reported.recorder.text(), silent.recorder.text());

    // The reports of the wait, in order, and where they are among the view's events.
    const auto& events = reported.view.events;
    const std::string waiting = "waiting for chip 0 (main axis) to stop: ";
    std::vector<std::string> reports;
    std::size_t first = events.size(), last = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string& t = events[i].text;
        if (t.rfind("status Traj_form ", 0) != 0 || t.find(waiting) == std::string::npos) continue;
        reports.push_back(t.substr(t.find(waiting) + waiting.size()));
        first = std::min(first, i);
        last = i;
    }
    ASSERT_EQ(reports.size(), 17u);  // every 0.1 s of a 1.7 s stop
    EXPECT_EQ(reports.front(), "0.1 s");
    EXPECT_EQ(reports.back(), "1.7 s");
    // Meanwhile only the status line and painting: no handler, tick or serial
    // event; then the handler goes on with the polish axis.
    std::size_t i = first, paints = 0;
    for (; i < events.size() && (events[i].text.rfind("status ", 0) == 0 || events[i].text == "paint"); ++i)
        paints += events[i].text == "paint";
    EXPECT_EQ(paints, reports.size());
    EXPECT_GT(i, last);
    ASSERT_LT(i, events.size());
    EXPECT_EQ(events[i].text, "colour Traj_form Run_Polish face");
    EXPECT_EQ(silent.view.count_prefix("paint"), 0u);
}

}  // namespace
}  // namespace machine_test
