#include <gtest/gtest.h>

#include <functional>

#include "controller/chips.h"
#include "support/bus_flow.h"
#include "support/scripted_port.h"

namespace {

using controller::Chips;
using controller::Long;
using test_support::BusRig;
using test_support::flow;

// "?" is a status read (one per busy wait when the chip is ready), "C" a command
// byte, "W" a data byte written, "R" a data byte read.
TEST(DataCommands, BytesOnTheBus) {
    struct Case {
        const char* name;
        int chip;
        std::function<void(Chips&)> run;
        const char* flow;
    };
    const Case cases[] = {
        {"load trajectory", 0, [](Chips& c) { c.Load_Trajectory(0, 300, 1000000, 55000); },
         "? C1F ? W00 W2A ? W00 W00 ? W01 W2C ? W00 W0F ? W42 W40 ? W00 W00 ? WD6 WD8"},
        {"load trajectory, negative target", 1, [](Chips& c) { c.Load_Trajectory(1, 300, 1000000, -55000); },
         "? C1F ? W00 W2A ? W00 W00 ? W01 W2C ? W00 W0F ? W42 W40 ? WFF WFF ? W29 W28"},
        {"load filter", 0, [](Chips& c) { c.Load_Filter(0, 25, 20, 4, 30, 2000); },
         "? C1E ? W19 W0F ? W00 W14 ? W00 W04 ? W00 W1E ? W07 WD0 ? ? C04"},
        {"load filter, extremes", 1, [](Chips& c) { c.Load_Filter(1, 0, 0, 65535, 1, 65535); },
         "? C1E ? W00 W0F ? W00 W00 ? WFF WFF ? W00 W01 ? WFF WFF ? ? C04"},
        {"reset interrupts", 1, [](Chips& c) { c.Reset_Interrupts(1, 0); }, "? C1D ? W00 W00"},
        {"reset some interrupts", 0, [](Chips& c) { c.Reset_Interrupts(0, 0xFB); }, "? C1D ? W00 WFB"},
        {"define home", 0, [](Chips& c) { c.Define_Home(0); }, "? C02"},
        {"set index position", 1, [](Chips& c) { c.Set_Index_Position(1); }, "? C03"},
        {"start", 1, [](Chips& c) { c.Start_Trajectory(1); }, "? C01"},
        {"read real", 0, [](Chips& c) { c.Read_Real_Position(0); }, "? C0A ? R12 R34 ? R56 R78"},
        {"read desired", 1, [](Chips& c) { c.Read_Desired_Position(1); }, "? C08 ? R12 R34 ? R56 R78"},
        {"read index", 0, [](Chips& c) { c.Read_Index_Position(0); }, "? C09 ? R12 R34 ? R56 R78"},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.data({0x12, 0x34, 0x56, 0x78});
        Chips chips(rig.bus);
        c.run(chips);
        EXPECT_EQ(flow(rig.trace()), c.flow) << c.name;
        EXPECT_EQ(flow(rig.trace(), 1 - c.chip), "") << c.name << ": the other chip is left alone";
        EXPECT_EQ(rig.bus.Control_Byte(), 0xFF) << c.name;
    }
}

TEST(DataCommands, PositionReadsReturnSignedValues) {
    struct Case {
        std::initializer_list<std::uint8_t> bytes;
        Long value;
    };
    // 55000 has the top bit of its low word set, which must not turn the result negative. The last
    // case is the lowest 32-bit value.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0x38}, -200},
        {{0x00, 0x00, 0xD6, 0xD8}, 55000},
        {{0x80, 0x00, 0x00, 0x00}, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        for (int which = 0; which < 3; ++which) {
            // Each read needs a new rig, since the one before has used up the bytes.
            BusRig rig;
            rig.card.data(c.bytes);
            Chips chips(rig.bus);
            const Long got = which == 0   ? chips.Read_Real_Position(1)
                             : which == 1 ? chips.Read_Desired_Position(1)
                                          : chips.Read_Index_Position(1);
            EXPECT_EQ(got, c.value) << which;
        }
    }
}

// A command and its data words wait for a busy chip before each of them.
TEST(DataCommands, EveryWordWaitsForABusyChip) {
    BusRig rig;
    // Each pair is one busy and one ready answer. The command and its data word use two pairs; the
    // third stays unread, as both bytes of a word share one wait.
    rig.card.statuses(0, {0x85, 0x84, 0x85, 0x84, 0x85, 0x84});
    Chips chips(rig.bus);
    chips.Reset_Interrupts(0, 0);
    EXPECT_EQ(flow(rig.trace()), "? ? C1D ? ? W00 W00");
}

}  // namespace
