#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/chips.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"

namespace {

using controller::Byte;
using controller::Chips;
using test_support::BusRig;
using test_support::flow;

struct Shown {
    int chip;
    std::string caption;
    bool operator==(const Shown&) const = default;
};

TEST(ResetControllers, CaptionsFromEachChipsStatus) {
    struct Case {
        std::uint8_t status0, status1;
        const char* caption0;
        const char* caption1;
    };
    const Case cases[] = {
        {0x84, 0xC4, "84", "C4"},      {0xC4, 0x84, "C4", "84"},       {0xC0, 0x04, "not reset", "not reset"},
        {0x00, 0xFF, "not reset", "not reset"}, {0x85, 0xC5, "not reset", "not reset"},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.statuses(0, {c.status0});
        rig.card.statuses(1, {c.status1});
        Chips chips(rig.bus);
        std::vector<Shown> shown;
        chips.Reset_Controllers([&](Byte chip, const std::string& caption) { shown.push_back({chip, caption}); });
        EXPECT_EQ(shown, (std::vector<Shown>{{0, c.caption0}, {1, c.caption1}}));
        EXPECT_EQ(chips.Status_Byte, c.status1);
    }
}

// A chip still busy with its last data word is read again until it is ready;
// one that stays busy gives up at the busy bound and shows "not reset".
TEST(ResetControllers, WaitsOutABusyChipBeforeJudgingItsReset) {
    BusRig rig;
    rig.card.statuses(1, {0xC5, 0xC5, 0xC4});
    Chips chips(rig.bus);
    std::vector<Shown> shown;
    chips.Reset_Controllers([&](Byte chip, const std::string& caption) { shown.push_back({chip, caption}); });
    EXPECT_EQ(shown, (std::vector<Shown>{{0, "84"}, {1, "C4"}}));
    EXPECT_EQ(flow(rig.trace()), "reset ? ? ? ?");
    EXPECT_TRUE(rig.bus.health(1).responding);
}

TEST(ResetControllers, PulsesResetThenWaitsThenReadsEachStatus) {
    BusRig rig;
    Chips chips(rig.bus);
    chips.Reset_Controllers([](Byte, const std::string&) {});
    EXPECT_EQ(rig.trace().substr(0, 18), "W 181 FB\nW 181 FF\n");
    EXPECT_EQ(rig.bus.Control_Byte(), 0xFF);
    EXPECT_EQ(flow(rig.trace()), "reset ? ?");
    EXPECT_GE(rig.clock.now(), 1000000 * hardware::Bus::delay_iteration);
}

// The first caption creates the operator window, which loads both chips before
// chip 1's status is read.
TEST(ResetControllers, ShowsChipZeroBeforeReadingChipOne) {
    BusRig rig;
    Chips chips(rig.bus);
    chips.Reset_Controllers([&](Byte chip, const std::string&) {
        if (chip == 0) chips.Define_Home(1);
    });
    EXPECT_EQ(flow(rig.trace(), 1), "? C02 ?");
    EXPECT_EQ(flow(rig.trace()), "reset ? ? C02 ?");
}

// The command-error bit in a status read is remembered for the status line until a reset of
// that chip's interrupts whose mask clears it; a bus reading all ones is nobody's report.
TEST(CommandError, SeenInAStatusUntilItsInterruptsAreReset) {
    struct Case {
        std::uint8_t status;
        std::uint8_t mask;  // of the reset of interrupts that follows
        bool seen, after_reset;
    };
    const Case cases[] = {
        {0x86, 0x00, true, false}, {0x86, 0x02, true, true}, {0x86, 0xFD, true, false},
        {0x84, 0x00, false, false}, {0xFF, 0x00, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int{c.status} << " mask " << int{c.mask});
        BusRig rig;
        rig.card.statuses(0, {c.status, 0x84});
        Chips chips(rig.bus);
        rig.bus.Read_Status(0);
        EXPECT_EQ(rig.bus.health(0).command_error, c.seen);
        EXPECT_FALSE(rig.bus.health(1).command_error);
        chips.Reset_Interrupts(0, c.mask);
        EXPECT_EQ(rig.bus.health(0).command_error, c.after_reset);
    }
}

}  // namespace
