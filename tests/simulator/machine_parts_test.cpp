/*
 * Checks three simulated parts on their own: the load moved by a drive value, the encoder that
 * turns its position into counts and index pulses, and the home switch with its band. Each part is
 * fed directly, sample by sample or position by position, so no chip or clock takes part and the
 * results are exact.
 */
#include <gtest/gtest.h>

#include <vector>

#include "simulator/axis_plant.h"
#include "simulator/encoder.h"
#include "simulator/home_switch.h"
#include "simulator/machine_parameters.h"

namespace simulator {
namespace {

const PlantParameters main_plant = machine_parameters[0].plant;

TEST(Plant, ZeroOrTooLittleDriveLeavesTheLoadExactlyWhereItIs) {
    AxisPlant p(main_plant);
    // The cast truncates toward zero, so this drive times the gain never exceeds static friction.
    const auto too_little = static_cast<std::int16_t>(main_plant.static_friction / main_plant.gain);
    for (std::int16_t dac : {std::int16_t{0}, too_little, static_cast<std::int16_t>(-too_little)}) {
        for (int i = 0; i < 1000; ++i) p.step(dac);
        EXPECT_EQ(p.position(), AxisPlant::start_position);
        EXPECT_TRUE(p.at_rest(dac));
    }
}

TEST(Plant, DriveMovesTheLoadAndFrictionBringsItToRest) {
    AxisPlant p(main_plant);
    for (int i = 0; i < 1000; ++i) p.step(100);
    EXPECT_GT(p.velocity(), 0);
    // Top speed: gain x drive / damping, less friction.
    EXPECT_NEAR(p.velocity(), (main_plant.gain * 100 - main_plant.dry_friction) / main_plant.damping, 0.1);
    int samples = 0;
    while (!p.at_rest(0)) {
        p.step(0);
        ASSERT_LT(++samples, 100000);
    }
    const double stopped = p.position();
    for (int i = 0; i < 1000; ++i) p.step(0);
    EXPECT_EQ(p.position(), stopped);
}

TEST(Encoder, CountsWholeCountsAndPulsesOncePerRevolutionEitherWay) {
    Encoder e(4000);
    std::vector<std::int32_t> pulses;
    for (double x = 0.5; x < 8100; x += 7.25)
        if (e.update(x, false)) pulses.push_back(e.pulse_count());
    for (double x = 8100; x > -100; x -= 7.25)
        if (e.update(x, false)) pulses.push_back(e.pulse_count());
    EXPECT_EQ(pulses, (std::vector<std::int32_t>{4000, 8000, 8000, 4000, 0}));
    // Counts round down, not toward zero: -99.5 gives -100, as 100.5 gives 100 in the next test.
    e.update(-99.5, false);
    EXPECT_EQ(e.count(), -100);
}

TEST(Encoder, LostEncoderStopsCountingAndResumesFromWhereItStopped) {
    Encoder e(4000);
    e.update(100.5, false);
    EXPECT_FALSE(e.update(5000.5, true));  // no index pulse either
    EXPECT_EQ(e.count(), 100);
    // Travel during the loss is gone for good: 5000.5 to 5010.5 adds 10 to the held 100.
    e.update(5010.5, false);
    EXPECT_EQ(e.count(), 110);
}

TEST(HomeSwitch, ChangesOncePerCrossingAndNotWithinItsBand) {
    HomeSwitch s(30000, 150);
    // The band spans 29925 to 30075: 30076 closes, 29926 keeps it closed, 29924 opens, 30074 keeps
    // it open and 30100 closes again, which makes three edges.
    const std::vector<double> path{29000, 30070, 29930, 30070, 30076, 30000, 29926, 29924, 30074, 30100};
    std::vector<bool> states;
    for (double x : path) {
        s.update(x, false);
        states.push_back(s.closed());
    }
    EXPECT_EQ(states, (std::vector<bool>{false, false, false, false, true, true, true, false, false, true}));
    EXPECT_EQ(s.edges(), 3u);
    EXPECT_FALSE(s.update(0, true));  // stuck
    EXPECT_TRUE(s.closed());
}

}  // namespace
}  // namespace simulator
