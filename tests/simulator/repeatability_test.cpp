#include <gtest/gtest.h>

#include "hardware/recording_port.h"
#include "support/sim_rig.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;

// The card on a virtual clock, with every access recorded.
struct Recorded {
    explicit Recorded(bool skip_idle) { card.skip_idle(skip_idle); }
    // Members are built in this order and each takes a reference to earlier ones, so the order
    // must stay.
    platform::VirtualClock clock;
    Card card{clock};
    hardware::RecordingPort port{card};
    hardware::Bus bus{port, clock};
    controller::Chips chips{bus};
};

// Start-up, a few strokes on both axes with idle pauses, a push and a homing-style redefinition.
std::string scenario(bool skip_idle) {
    Recorded r(skip_idle);
    r.bus.Init_Ports();
    r.chips.Reset_Controllers([](hardware::Byte, const std::string&) {});
    r.chips.Load_Filter(0, 25, 20, 4, 30, 2000);
    r.chips.Load_Filter(1, 25, 4, 0, 1, 10);
    hardware::Long target = 55000;
    for (int stroke = 0; stroke < 4; ++stroke) {
        r.chips.Load_Trajectory(0, 300, 1000000, target);
        r.chips.Load_Trajectory(1, 200, 262144, target / 2);
        r.chips.Start_Trajectory(0);
        r.chips.Start_Trajectory(1);
        while (!r.chips.Trajectory_Complete(0) || !r.chips.Trajectory_Complete(1)) {
            r.clock.advance_to(r.clock.now() + 100ms);
            r.chips.Read_Desired_Position(0);
            r.chips.Read_Real_Position(0);
        }
        r.clock.advance_to(r.clock.now() + 30s);  // idle
        if (stroke == 1) r.card.push(Axis::Polish, 300);
        r.chips.Define_Home(0);
        target = -target;
    }
    r.chips.Motor_Off(0);
    r.clock.advance_to(r.clock.now() + 60s);
    r.chips.Read_Real_Position(0);
    r.chips.Read_Real_Position(1);
    return std::string(r.port.text());
}

TEST(Repeatability, SameScenarioGivesTheSameBusTrace) {
    const std::string first = scenario(true);
    // Guards against two empty or cut-off traces passing as equal.
    EXPECT_GT(first.size(), 10000u);
    EXPECT_EQ(scenario(true), first);
}

TEST(Repeatability, SkippingIdleStretchesChangesNothing) {
    EXPECT_EQ(scenario(false), scenario(true));
}

}  // namespace
}  // namespace simulator
