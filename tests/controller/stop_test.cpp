#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "controller/chips.h"
#include "controller/trace.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"

namespace {

using namespace std::chrono_literals;
using controller::Chips;
using test_support::BusRig;
using test_support::flow;

// A smooth stop as seen on the bus: load command, the word 0400, then the start that puts it into
// force, with a status read before each.
constexpr auto stop_flow = "? C1F ? W04 W00 ? C01";

TEST(TrajectoryComplete, BitTwoOfOneStatusRead) {
    struct Case {
        std::uint8_t status;
        bool complete;
    };
    // Bit 2 alone decides: 05 counts as complete although the chip is busy, and C0 does not
    // although other flags are set.
    const Case cases[] = {{0x84, true},  {0xC4, true},  {0x04, true},  {0x05, true},
                          {0x80, false}, {0xC0, false}, {0x01, false}, {0x00, false}};
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.statuses({c.status});
        Chips chips(rig.bus);
        EXPECT_EQ(chips.Trajectory_Complete(1), c.complete) << int(c.status);
        // A single status read with no wait for ready, even for the busy values 05 and 01.
        EXPECT_EQ(flow(rig.trace()), "?");
    }
}

TEST(StopSmoothly, LoadsTheStopWordAndStarts) {
    BusRig rig;
    Chips chips(rig.bus);
    chips.Stop_Smoothly(1);
    EXPECT_EQ(flow(rig.trace(), 1), stop_flow);
    EXPECT_EQ(flow(rig.trace(), 0), "");
}

class MotorOff : public ::testing::Test {
protected:
    // Must stay declared before chips, which is built on its bus.
    BusRig rig;
    Chips chips{rig.bus};
};

TEST_F(MotorOff, StopsBothThenWaitsThenSwitchesOffTheGivenChip) {
    // Ready but moving for the three waits of its stop and two polls, then complete.
    rig.card.statuses(0, {0x80, 0x80, 0x80, 0x80, 0x80, 0x84});
    chips.Motor_Off(0);
    // Both chips are told to stop before the wait begins, so the other one is not left running
    // meanwhile. It gets no motor-off word: 0100 goes to chip 0 alone.
    EXPECT_EQ(controller::describe(hardware::decode(rig.trace())),
              (std::vector<std::string>{"chip 0: LTRJ 1F data 04 00", "chip 0: STT 01", "chip 1: LTRJ 1F data 04 00",
                                        "chip 1: STT 01", "chip 0: LTRJ 1F data 01 00", "chip 0: STT 01"}));
    // The stop uses three of the six statuses and the polls the other three, the last being 84.
    // The fourth read after the stop is the wait before the next command, and 84 is still the
    // answer.
    EXPECT_EQ(flow(rig.trace(), 0), std::string(stop_flow) + " ? ? ? ? C1F ? W01 W00 ? C01");
    EXPECT_EQ(flow(rig.trace(), 1), stop_flow);
    EXPECT_EQ(rig.bus.health(0).trajectory_timeouts, 0u);
}

TEST_F(MotorOff, AlreadyCompleteTakesOnePoll) {
    chips.Motor_Off(1);
    // The unscripted status 84 already has the complete bit, so the first read after the stop is
    // the one poll and the second the wait before the load.
    EXPECT_EQ(flow(rig.trace(), 1), std::string(stop_flow) + " ? ? C1F ? W01 W00 ? C01");
    EXPECT_EQ(flow(rig.trace(), 0), stop_flow);
}

TEST_F(MotorOff, NeverCompletingChipIsSwitchedOffAfterTheBound) {
    rig.card.statuses(1, {0x80});
    chips.Load_Trajectory(1, 3000, 300000, 1000);  // 100 samples to stop
    chips.Start_Trajectory(1);
    const auto bound = chips.stop_bound(1);
    // 300000 / 3000 is 100 samples, so the bound is 102.4 ms plus 500 ms, or 602.4 ms.
    EXPECT_EQ(bound, 2 * 100 * 512us + 500ms);
    const auto start = rig.clock.now();
    chips.Motor_Off(1);
    const auto waited = rig.clock.now() - start;
    EXPECT_GE(waited, bound);
    // The millisecond above the bound leaves room for the bus traffic around the wait.
    EXPECT_LT(waited, bound + 1ms);
    EXPECT_EQ(rig.bus.health(1).trajectory_timeouts, 1u);
    // The motor is switched off even though completion was never seen.
    EXPECT_TRUE(flow(rig.trace(), 1).ends_with("? C1F ? W01 W00 ? C01"));
}

TEST_F(MotorOff, ChipNotRespondingGivesUpAtOnce) {
    rig.card.statuses(0, {0x81});  // busy for good, never complete
    chips.Motor_Off(0);
    EXPECT_LT(rig.clock.now(), hardware::Bus::busy_bound + 5ms);
    EXPECT_FALSE(rig.bus.health(0).responding);
    EXPECT_EQ(rig.bus.health(0).busy_timeouts, 1u);
    // Giving up on a chip that does not respond counts as a busy timeout, not as a trajectory that
    // failed to complete.
    EXPECT_EQ(rig.bus.health(0).trajectory_timeouts, 0u);
    // The first wait runs out its bound; every later one, and the poll, reads once.
    EXPECT_TRUE(flow(rig.trace(), 0).ends_with("? ? C1F ? W04 W00 ? C01 ? ? C1F ? W01 W00 ? C01"));
}

// Twice the longest stop the chip's profile allows (velocity / acceleration
// samples of 512 us), plus 0.5 s; nothing but the margin for a chip at rest.
TEST(StopBound, FollowsTheProfileInForce) {
    using Step = std::function<void(Chips&, test_support::ScriptedPort&)>;
    // The helpers from here on make steps that a case strings together. The status step scripts
    // chip 0's answer and reads it through Trajectory_Complete, which is how Chips learns that a
    // move has ended.
    const auto load = [](int chip, controller::Long a, controller::Long v) -> Step {
        return [=](Chips& c, auto&) { c.Load_Trajectory(static_cast<controller::Byte>(chip), a, v, 0); };
    };
    const auto start = [](int chip) -> Step {
        return [=](Chips& c, auto&) { c.Start_Trajectory(static_cast<controller::Byte>(chip)); };
    };
    const auto status_read = [](std::uint8_t status) -> Step {
        return [=](Chips& c, test_support::ScriptedPort& card) {
            card.statuses(0, {status});
            c.Trajectory_Complete(0);
        };
    };
    const Step stop = [](Chips& c, auto&) { c.Stop_Smoothly(0); };
    const Step reset = [](Chips& c, auto&) { c.Reset_Controllers([](controller::Byte, const std::string&) {}); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        platform::Duration bound0;
    };
    // The expected bound for a stop of n samples. n is velocity / acceleration rounded up: 1000000
    // / 300 is 3333.3, so 3334.
    const auto samples = [](std::int64_t n) { return 2 * n * 512us + 500ms; };
    // Until completion is seen, the highest velocity started and the gentlest acceleration loaded
    // count together. The slower move started mid-move thus keeps 1000000 / 300, and loading an
    // acceleration of 50 gives 1000000 / 50 = 20000 samples even before a start. After a
    // completion the next move counts alone: 50000 / 1000 = 50. The extreme case has a magnitude
    // of 2147483648, one more than a signed 32-bit value can hold.
    const Case cases[] = {
        {"nothing started", {load(0, 300, 1000000)}, 500ms},
        {"a move at the default main profile", {load(0, 300, 1000000), start(0)}, samples(3334)},
        {"exact multiple", {load(0, 1000, 1000000), start(0)}, samples(1000)},
        {"stopping keeps the move's velocity", {load(0, 300, 1000000), start(0), stop}, samples(3334)},
        {"completion seen: at rest", {load(0, 300, 1000000), start(0), status_read(0x84)}, 500ms},
        {"completion on a busy chip does not count", {load(0, 300, 1000000), start(0), status_read(0x85)},
         samples(3334)},
        {"no completion yet", {load(0, 300, 1000000), start(0), status_read(0x80)}, samples(3334)},
        {"next move after a completion", {load(0, 300, 1000000), start(0), status_read(0x84), load(0, 1000, 50000),
                                          start(0)}, samples(50)},
        {"a slower move started mid-move: the faster velocity, the gentler braking",
         {load(0, 300, 1000000), start(0), load(0, 1000, 50), start(0)}, samples(3334)},
        {"a gentler acceleration loaded for the stop", {load(0, 300, 1000000), start(0), load(0, 50, 10)},
         samples(20000)},
        {"reset: at rest", {load(0, 300, 1000000), start(0), reset}, 500ms},
        {"the other chip's move", {load(1, 50, 100000000), start(1)}, 500ms},
        {"editing limits", {load(0, 50, 100000000), start(0)}, samples(2000000)},
        {"negative values as magnitudes", {load(0, -300, -1000000), start(0)}, samples(3334)},
        {"zero acceleration counts as 1", {load(0, 0, 1000), start(0)}, samples(1000)},
        {"extremes", {load(0, 1, -2147483647 - 1), start(0)}, samples(2147483648)},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.statuses({0x80});  // ready, moving
        Chips chips(rig.bus);
        // All steps of a case act on the same Chips, so each builds on the state the earlier ones
        // left.
        for (const Step& step : c.steps) step(chips, rig.card);
        EXPECT_EQ(chips.stop_bound(0), c.bound0) << c.name;
    }
}

}  // namespace
