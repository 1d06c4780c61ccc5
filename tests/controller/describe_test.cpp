#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/chips.h"
#include "controller/trace.h"
#include "support/scripted_port.h"

namespace {

using controller::Chips;
using test_support::BusRig;

TEST(Describe, OneLinePerCommandWithItsData) {
    BusRig rig;
    rig.card.data({0xFF, 0xFF, 0xFF, 0x38});
    Chips chips(rig.bus);
    rig.bus.Init_Ports();
    chips.Reset_Controllers([](controller::Byte, const std::string&) {});
    chips.Load_Trajectory(0, 300, 1000000, 55000);
    chips.Read_Real_Position(1);
    // No new command comes between, so this byte joins the line of chip 1's position read.
    rig.bus.Write_Bus_Byte(1, 0x5A);
    rig.bus.Write_Command(0, 0x42);
    rig.bus.Set_Abrasive("on");
    EXPECT_EQ(controller::describe(hardware::decode(rig.trace())),
              (std::vector<std::string>{"aux 02", "reset",
                                        "chip 0: LTRJ 1F data 00 2A 00 00 01 2C 00 0F 42 40 00 00 D6 D8",
                                        "chip 1: RDRP 0A read FF FF FF 38 data 5A", "chip 0: 42",
                                        "aux 03"}));
}

TEST(Describe, DataOfAnotherChipStartsALine) {
    BusRig rig;
    Chips chips(rig.bus);
    chips.Define_Home(0);
    // Data for chip 1 cannot join chip 0's line. The write and the read that follow share a new
    // one, and the read gives 00 as no data is scripted.
    rig.bus.Write_Data_Word(1, 0x1234);
    rig.bus.Read_Bus_Byte(1);
    EXPECT_EQ(controller::describe(hardware::decode(rig.trace())),
              (std::vector<std::string>{"chip 0: DFH 02", "chip 1: data 12 34 read 00"}));
}

TEST(StatusText, UpperCaseHexWithoutLeadingZeros) {
    struct Case {
        controller::Byte status;
        const char* text;
    };
    const Case cases[] = {{0xC4, "C4"}, {0x84, "84"}, {0x04, "4"}, {0x00, "0"}, {0xFF, "FF"}, {0x0A, "A"}, {0x10, "10"}};
    for (const Case& c : cases) EXPECT_EQ(controller::Status_Text(c.status), c.text);
}

TEST(CommandTable, LooksUpEveryCodeOnce) {
    for (const auto& c : controller::command_table()) {
        const auto found = controller::command(c.code);
        ASSERT_TRUE(found);
        // Two commands sharing a code would fail here, as the lookup returns one of them for both.
        EXPECT_EQ(found->mnemonic, c.mnemonic);
    }
    EXPECT_FALSE(controller::command(0x00));
    EXPECT_FALSE(controller::command(0x42));
}

}  // namespace
