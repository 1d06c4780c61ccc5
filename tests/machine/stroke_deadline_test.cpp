// A run whose chip misses a stroke's completion ends by the stroke's deadline,
// as a following-error trip would; healthy strokes never meet it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "machine/events/events.h"
#include "machine/parts/stroke_deadline.h"
#include "rig.h"

namespace machine_test {
namespace {

using simulator::Fault;

struct AxisCase {
    const char* name;
    std::string_view run;      // the run button
    hardware::Byte chip;
    Fault never_completes;
    std::string_view status;  // what the status line says after
    std::vector<std::string> tail;  // the trace's last commands: the trip's motor off (and outputs)
};

const AxisCase axes[] = {
    {"main", "Run_Main", 0, Fault::Chip0_Never_Completes, "run ended at stroke 1 (chip 0 did not complete its stroke)",
     {"chip 0: LTRJ 1F data 01 00", "chip 0: STT 01", "aux 00", "aux 02"}},
    {"polish", "Run_Polish", 1, Fault::Chip1_Never_Completes, "polish run ended: chip 1 did not complete its stroke",
     {"chip 1: LTRJ 1F data 01 00", "chip 1: STT 01"}},
};

struct StrokeRun {
    SimRig r;
    std::optional<machine::RunEnded> ended;
    platform::Duration ended_at{};
    machine::Subscription watch = r.machine.events().subscribe<machine::RunEnded>(
        [this](const machine::RunEnded& e, platform::Duration at) {
            ended = e;
            ended_at = at;
        });

    explicit StrokeRun(const AxisCase& a) {
        r.machine.show(Window::Traj_form);
        r.run_for(2s);
        click("Run_Rotary_Drive");
        click(a.run);
    }
    void click(std::string_view control) { ASSERT_TRUE(r.machine.click(Window::Traj_form, control)) << control; }
    bool complete(hardware::Byte chip) { return r.m.chips.Trajectory_Complete(chip); }
    // Lets time pass until the chip's stroke in progress completes (a status read every millisecond).
    void until_stroke_completes(hardware::Byte chip) {
        while (complete(chip)) r.run_for(1ms);  // the previous completion, until the next stroke starts
        while (!complete(chip)) r.run_for(1ms);
    }
};

// The stroke begun after the first tick that saw the completion is the one that is missed.
TEST(StrokeDeadline, AMissedCompletionEndsTheRunAsAFollowingErrorTripWould) {
    struct Miss {
        const char* how;
        std::function<void(StrokeRun&, const AxisCase&)> make;
    };
    const Miss misses[] = {
        {"RESET INTERRUPTS as the stroke completes",
         [](StrokeRun& run, const AxisCase& a) {
             run.until_stroke_completes(a.chip);
             run.click("RST_INT");
         }},
        {"the chip never completes for one stroke",
         [](StrokeRun& run, const AxisCase& a) {
             run.r.card.set_fault(a.never_completes, true);
             run.r.timers.run_until(run.r.clock.now() + 2min, [&] { return run.ended.has_value(); });
             run.r.card.set_fault(a.never_completes, false);
         }},
    };
    for (const AxisCase& a : axes) {
        for (const Miss& miss : misses) {
            SCOPED_TRACE(std::string(a.name) + ", " + miss.how);
            StrokeRun run(a);
            run.until_stroke_completes(a.chip);  // the first stroke
            run.r.run_for(200ms);                // the next one is under way
            const platform::Duration due = *run.r.m.stroke_runs.stroke_due(a.chip);
            miss.make(run, a);
            run.r.timers.run_until(run.r.clock.now() + 2min, [&] { return run.ended.has_value(); });
            ASSERT_TRUE(run.ended.has_value());
            EXPECT_EQ(run.ended->reason, machine::RunEndReason::Stroke_Deadline);
            EXPECT_GT(run.ended_at, due);
            EXPECT_LT(run.ended_at, due + 200ms);  // the first tick past it
            EXPECT_NE(run.r.screens.status_text().find(a.status), std::string::npos) << run.r.screens.status_text();
            EXPECT_EQ(run.r.screens.colour(Window::Traj_form, a.run), Colour::Face);
            const std::vector<std::string> sent = commands(run.r.trace_since(0));
            ASSERT_GE(sent.size(), a.tail.size());
            EXPECT_EQ(std::vector<std::string>(sent.end() - static_cast<std::ptrdiff_t>(a.tail.size()), sent.end()),
                      a.tail);
        }
    }
}

// Runs at the slowest settings the arrows reach (acceleration 50, the last
// positive velocity) go on stroke after stroke; the full default run is a
// scripted session (full_run) that ends at its stroke limit.
TEST(StrokeDeadline, HealthyStrokesAtTheSlowestSettingsNeverMeetIt) {
    struct Case {
        const AxisCase& axis;
        std::vector<std::pair<std::string_view, int>> clicks;
        platform::Duration run_for;
        std::size_t strokes;  // strokes to see started
    };
    const Case cases[] = {
        {axes[0], {{"Decrement_Acceleration_Main", 5}, {"Decrement_Velocity_Main", 9}, {"Update_Traj_Main_Axis", 1}},
         3min, 4},
        {axes[1],
         {{"Decrement_Acceleration_Polish", 3}, {"Decrement_Velocity_Polish", 26}, {"Update_Traj_Polish_Axis", 1}},
         110min, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis.name);
        SimRig r;
        r.machine.show(Window::Traj_form);
        r.run_for(2s);
        for (auto [control, n] : c.clicks)
            for (int i = 0; i < n; ++i) ASSERT_TRUE(r.machine.click(Window::Traj_form, control));
        std::optional<machine::RunEnded> ended;
        machine::Subscription watch = r.machine.events().subscribe<machine::RunEnded>(
            [&](const machine::RunEnded& e, platform::Duration) { ended = e; });
        ASSERT_TRUE(r.machine.click(Window::Traj_form, c.axis.run));
        const std::size_t at = r.mark();
        r.run_for(c.run_for);
        EXPECT_FALSE(ended.has_value());
        EXPECT_GE(trajectory_loads(r.trace_since(at), c.axis.chip).size(), c.strokes);
    }
}

TEST(StrokeDeadline, TwiceTheProfileTimePlusTwoSeconds) {
    struct Case {
        const char* name;
        std::int64_t distance, velocity, acceleration;
        double profile_seconds;
    };
    const Case cases[] = {
        // 15.26 counts/sample reached after 3333 samples and 50862 counts.
        {"default main stroke", 110000, 1000000, 300, (110000 / (1000000 / 65536.0) + 1000000 / 300.0) * 512e-6},
        {"too short to reach the velocity", 1000, 1000000, 300, 2 * std::sqrt(1000 / (300 / 65536.0)) * 512e-6},
        {"negative values as magnitudes", -110000, -1000000, -300,
         (110000 / (1000000 / 65536.0) + 1000000 / 300.0) * 512e-6},
        {"no distance", 0, 1000000, 300, 0},
        {"zero velocity and acceleration count as 1", 1, 0, 0, (65536 + 1) * 512e-6},
        {"capped at a century", 4294967295, 1, 1, 100 * 365.25 * 24 * 3600},
    };
    for (const Case& c : cases) {
        const double profile = std::chrono::duration<double>(machine::profile_time(c.distance, c.velocity, c.acceleration)).count();
        EXPECT_NEAR(profile, c.profile_seconds, 1e-6 * std::max(1.0, c.profile_seconds)) << c.name;
        EXPECT_EQ(machine::stroke_allowance(c.distance, c.velocity, c.acceleration),
                  2 * machine::profile_time(c.distance, c.velocity, c.acceleration) + 2s)
            << c.name;
    }
}

}  // namespace
}  // namespace machine_test
