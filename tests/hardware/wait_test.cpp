/*
 * Checks how the bus deals with a chip that stays busy, using scripted status bytes and a virtual
 * clock. A wait polls the status until the busy bit clears or the time bound is reached, and then
 * marks the chip as not responding. The mark is kept per chip, shortens later waits to one read,
 * and is lifted by a ready status. Plain status reads feed the same record, so a chip can be
 * marked without any wait.
 */
#include <gtest/gtest.h>

#include "support/scripted_port.h"

namespace {

using hardware::Bus;
using test_support::BusRig;

TEST(BusyWait, PollsUntilTheBusyBitClears) {
    struct Case {
        std::initializer_list<std::uint8_t> statuses;
        int reads;
    };
    // Bit 0x01 alone decides: 0xFE counts as ready at once although the other bits are set, and
    // 0x01 counts as busy.
    const Case cases[] = {
        {{0x84}, 1},
        {{0x85, 0x84}, 2},
        {{0x01, 0x01, 0x81, 0x00}, 4},
        {{0xFE}, 1},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.statuses(c.statuses);
        rig.bus.Wait_Until_Ready(1);
        EXPECT_EQ(rig.card.reads, c.reads);
        EXPECT_TRUE(rig.bus.health(1).responding);
        EXPECT_EQ(rig.bus.health(1).busy_timeouts, 0u);
    }
}

class StuckBusy : public ::testing::Test {
protected:
    // The last scripted status repeats for later reads, so this single busy byte keeps the chip
    // busy until a test scripts another.
    StuckBusy() { rig.card.statuses({0x85}); }
    BusRig rig;
};

TEST_F(StuckBusy, GivesUpAfterTheBoundAndMarksTheChip) {
    rig.bus.Wait_Until_Ready(0);
    EXPECT_GE(rig.clock.now(), Bus::busy_bound);
    EXPECT_LT(rig.clock.now(), Bus::busy_bound + std::chrono::microseconds(50));  // within one more poll
    EXPECT_FALSE(rig.bus.health(0).responding);
    EXPECT_EQ(rig.bus.health(0).busy_timeouts, 1u);
    EXPECT_TRUE(rig.bus.health(1).responding);
}

// Clearing the rig also resets the read count, so the 2 is one read for the explicit wait and one
// for the wait inside Write_Command. The timeout count stays 1 because a chip already marked does
// not add another.
TEST_F(StuckBusy, MarkedChipGivesUpAfterOneRead) {
    rig.bus.Wait_Until_Ready(0);
    rig.clear();
    rig.bus.Wait_Until_Ready(0);
    rig.bus.Write_Command(0, 0x01);
    EXPECT_EQ(rig.card.reads, 2);
    EXPECT_EQ(rig.bus.health(0).busy_timeouts, 1u);
}

TEST_F(StuckBusy, ReadyStatusClearsTheMark) {
    rig.bus.Wait_Until_Ready(0);
    rig.card.statuses({0x84});
    rig.bus.Read_Status(0);
    EXPECT_TRUE(rig.bus.health(0).responding);

    // A fresh stall then gets the whole bound again.
    rig.card.statuses({0x85});
    const auto start = rig.clock.now();
    rig.bus.Wait_Until_Ready(0);
    EXPECT_GE(rig.clock.now() - start, Bus::busy_bound);
    EXPECT_EQ(rig.bus.health(0).busy_timeouts, 2u);
}

// A marked chip is still read once per wait, and that read is how its recovery gets noticed.
TEST_F(StuckBusy, RecoveryInsideAWait) {
    rig.bus.Wait_Until_Ready(0);
    rig.card.statuses({0x84});
    rig.clear();
    rig.bus.Wait_Until_Ready(0);
    EXPECT_EQ(rig.card.reads, 1);
    EXPECT_TRUE(rig.bus.health(0).responding);
}

// Single status reads with no wait asking (a homing scan tick, a completion
// poll): busy on every read for the bound marks the chip; a ready read in
// between starts the count again.
TEST(BusyReads, BusyOnEveryReadForTheBoundMarksTheChip) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::initializer_list<std::uint8_t> statuses;
        platform::Duration read_for;
        bool responding;
    };
    const Case cases[] = {
        {"busy for 9 ms", {0xFF}, 9ms, true},
        {"busy for 10 ms", {0xFF}, 10ms, false},
        {"ready once in between", {0x85, 0x84, 0x85}, 10ms, true},
        {"ready all along", {0x84}, 20ms, true},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.statuses(c.statuses);
        for (int read = 0; read < 3; ++read) {
            // The three reads fall at the start, middle and end of read_for, so 10 ms gives reads
            // at about 0, 5 and 10 ms. With a ready status at 5 ms, the busy read at 10 ms starts
            // a new count and the chip stays unmarked.
            if (read > 0) rig.clock.spend(c.read_for / 2);
            rig.bus.Read_Status(0);
        }
        EXPECT_EQ(rig.bus.health(0).responding, c.responding) << c.name;
        EXPECT_EQ(rig.bus.health(0).busy_timeouts, c.responding ? 0u : 1u) << c.name;
    }
}

}  // namespace
