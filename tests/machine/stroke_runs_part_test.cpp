// The stroke runs on their own: the chips on a scripted card, the state, a
// stand-in for the operator window, and the two chip-wide commands counted
// instead of run. One routine serves both axes: every difference in a tick is
// the one its axis's description states.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "machine/parts/stroke_runs.h"
#include "platform/virtual_timers.h"
#include "rig.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"
#include "window_stand_in.h"

namespace machine_test {
namespace {

using machine::AxisDescription;
using machine::main_axis_description;
using machine::polish_axis_description;

// Scripted draws: the offset of a first draw u1 with u2 = 0 is sqrt(-2 ln u1) * 2640,
// so u1 can be chosen to give any offset.
struct Draws final : platform::Uniform {
    std::vector<float> values;
    std::size_t next_at = 0;
    float next() override { return values.at(next_at++); }
    static float first_for(double offset) { return static_cast<float>(std::exp(-0.5 * std::pow(offset / 2640, 2))); }
};

struct RunsAlone {
    test_support::BusRig bus;
    controller::Chips chips{bus.bus};
    machine::State state;
    WindowStandIn window{bus.clock,
                         Window::Traj_form,
                         {"Run_Stroke_Main", "Run_Stroke_Polish", "Abrasive_Application"},
                         true};
    std::map<std::string, std::string, std::less<>>& shown = window.shown;
    std::vector<std::string>& printed = window.printed;
    machine::EventStream events{bus.bus};
    machine::PositionReadings readings{events};
    Draws draws;
    machine::Abrasive abrasive{bus.bus, state, window};
    int statuses_shown = 0;
    int drive_offs = 0;
    std::vector<hardware::Byte> homings_ended;
    machine::StrokeRuns part{{bus.bus, chips, state, window, window, events, readings, draws, abrasive,
                              [this] { ++statuses_shown; }, [this] { ++drive_offs; },
                              [this](hardware::Byte chip) { homings_ended.push_back(chip); }}};
    std::optional<machine::RunEnded> ended;
    machine::Subscription watch = events.subscribe<machine::RunEnded>(
        [this](const machine::RunEnded& e, platform::Duration) { ended = e; });

    explicit RunsAlone(const AxisDescription& a) {
        machine::AxisState& own = state.axes[a.chip];
        own.Acceleration = 300;
        own.Velocity = 1000000;
        own.Position = 55000;
        state.Run_Duration = 1610;
    }
    void start(const AxisDescription& a) {
        if (a.chip == 0) part.Run_Main_Click();
        else part.Run_Polish_Click();
        bus.clear();
    }
    void tick(const AxisDescription& a, hardware::Long desired, hardware::Long real) {
        script_positions(bus.card, desired, real);
        if (a.chip == 0) part.Run_Stroke_Main_Timer();
        else part.Run_Stroke_Polish_Timer();
    }
    bool on(std::string_view timer) const { return window.on(timer); }
};

// With the dither flag and automatic abrasive on, a stroke of the main run is
// counted, dithered and arms the valve; the polish run's only turns.
TEST(StrokeRunsPart, AStrokeFollowsItsAxisDescription) {
    struct Case {
        const AxisDescription* axis;
        hardware::Long strokes;
        std::vector<std::string> printed;
        hardware::Long target;  // loaded
        bool abrasive_armed;
    };
    const Case cases[] = {
        {&main_axis_description, 1, {" 1000"}, 1000 - 55000, true},
        {&polish_axis_description, 0, {}, -55000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis->run_button);
        RunsAlone a(*c.axis);
        a.state.Dither_Main_Flag = hardware::True;
        a.state.Abrasive_During_Run_Flag = hardware::True;
        a.draws.values = {Draws::first_for(1000), 0.0f};
        a.start(*c.axis);
        a.tick(*c.axis, 40000, 40000);
        EXPECT_TRUE(a.on(c.axis->stroke_timer));
        EXPECT_EQ(a.state.Stroke_Counter, c.strokes);
        EXPECT_EQ(a.printed, c.printed);
        EXPECT_EQ(trajectory_loads(a.bus.trace(), c.axis->chip), (std::vector<Load>{{300, 1000000, c.target}}));
        EXPECT_EQ(a.state.axes[c.axis->chip].Stroke_Target, -55000);
        EXPECT_EQ(a.window.used("Abrasive_Application"), c.abrasive_armed);  // arming sets its interval
        EXPECT_EQ(a.on("Abrasive_Application"), c.abrasive_armed);
        EXPECT_EQ(a.shown[std::string(c.axis->position_readout)], "40000");
        EXPECT_EQ(a.shown[std::string(c.axis->error_readout)], "0");
        EXPECT_EQ(a.statuses_shown, 1);
        EXPECT_EQ(test_support::flow(a.bus.trace(), 1 - c.axis->chip), "");
    }
}

// A tick that ends a run switches its own motor off and ends any homing of its axis; only
// the main axis's also closes the valve and stops the rotary drive, and only it has a stroke limit.
TEST(StrokeRunsPart, ATickEndsTheRunAsItsAxisDescriptionSays) {
    struct Case {
        const AxisDescription* axis;
        hardware::Long error;
        bool over_stroke_limit;
        std::optional<machine::RunEndReason> ended;
        int outputs_off;  // valve writes and rotary drive switch-offs
    };
    using R = machine::RunEndReason;
    const Case cases[] = {
        {&main_axis_description, 8001, false, R::Following_Error, 1},
        {&polish_axis_description, 1001, false, R::Following_Error, 0},
        {&main_axis_description, 0, true, R::Stroke_Limit, 1},
        {&polish_axis_description, 0, true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis->run_button) + " " + std::to_string(c.error));
        RunsAlone a(*c.axis);
        if (c.over_stroke_limit) a.state.Stroke_Counter = 1611;
        a.start(*c.axis);
        a.tick(*c.axis, 1000, 1000 + c.error);
        EXPECT_EQ(a.on(c.axis->stroke_timer), !c.ended);
        ASSERT_EQ(a.ended.has_value(), c.ended.has_value());
        const std::vector<std::string> sent = commands(a.bus.trace());
        int valve_writes = 0;
        for (const std::string& s : sent) valve_writes += s.starts_with("aux ");
        EXPECT_EQ(valve_writes, c.outputs_off);
        EXPECT_EQ(a.drive_offs, c.outputs_off);
        EXPECT_EQ(a.homings_ended, c.ended ? std::vector<hardware::Byte>{c.axis->chip} : std::vector<hardware::Byte>{});
        if (!c.ended) continue;
        EXPECT_EQ(a.ended->reason, *c.ended);
        EXPECT_EQ(a.ended->error_limit, c.axis->error_limit);
        const std::string chip = "chip " + std::to_string(c.axis->chip) + ": ";
        ASSERT_GE(sent.size(), 2u + static_cast<std::size_t>(c.outputs_off));
        EXPECT_EQ(sent[sent.size() - 2 - static_cast<std::size_t>(c.outputs_off)], chip + "LTRJ 1F data 01 00");
    }
}

// 9600 is kept, 9601 is drawn again; every candidate is printed.
TEST(StrokeRunsPart, TheDitherBoundKeeps9600AndDrawsAgainPastIt) {
    RunsAlone a(main_axis_description);
    a.draws.values = {Draws::first_for(9601), 0.0f, Draws::first_for(9600), 0.0f};
    a.part.Set_Dither_Main_Flag_Click();
    a.start(main_axis_description);
    a.tick(main_axis_description, 0, 0);
    EXPECT_EQ(a.draws.next_at, 4u);
    EXPECT_EQ(a.printed, (std::vector<std::string>{" 9601", " 9600"}));
    EXPECT_EQ(trajectory_loads(a.bus.trace(), 0), (std::vector<Load>{{300, 1000000, 9600 - 55000}}));
}

}  // namespace
}  // namespace machine_test
