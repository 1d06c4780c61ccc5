/*
 * Checks that a delay advances the virtual clock by its count times a fixed iteration time, makes
 * no port access, and treats zero and negative counts as no delay.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/scripted_port.h"

namespace {

using hardware::Bus;
using test_support::BusRig;

TEST(Delay, CountsBelowOneDoNothing) {
    for (hardware::Long n : {0, -5, std::numeric_limits<hardware::Long>::min()}) {
        BusRig rig;
        rig.bus.Delay(n);
        EXPECT_EQ(rig.clock.now(), platform::Duration{0}) << n;
        EXPECT_EQ(rig.trace(), "") << n;
    }
}

TEST(Delay, SpendsItsNominalTimeOnTheClock) {
    for (hardware::Long n : {1, 100, 100000}) {
        BusRig rig;
        rig.bus.Delay(n);
        EXPECT_EQ(rig.clock.now(), n * Bus::delay_iteration) << n;
        EXPECT_EQ(rig.trace(), "") << n;
    }
}

// The reset settling delay must stand for more than the chips' 1.5 ms reset.
TEST(Delay, ResetDelayCoversTheChipReset) {
    // This puts a floor under the iteration time: a million iterations exceed 1500 microseconds
    // only if one stands for more than 1.5 ns.
    EXPECT_GT(1000000 * Bus::delay_iteration, std::chrono::microseconds(1500));
}

}  // namespace
