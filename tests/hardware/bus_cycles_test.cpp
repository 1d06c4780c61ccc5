#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "support/scripted_port.h"
#include "support/trace_lines.h"

namespace {

using hardware::Bus;
using test_support::BusRig;
using test_support::trace_of;

TEST(BusCycles, InitPortsProgramsBothPortChipsInOrder) {
    BusRig rig;
    rig.bus.Init_Ports();
    EXPECT_EQ(rig.trace(), trace_of({"W 183 C1", "W 180 FF", "W 181 FF", "W 1A3 80", "W 1A0 02"}));
    EXPECT_EQ(rig.bus.Aux_Output_Byte(), 0x02);
}

TEST(BusCycles, WriteCycleStrobesTheByteIntoTheChip) {
    BusRig rig;
    rig.bus.Write_Bus_Byte(1, 0x5A);
    EXPECT_EQ(rig.trace(),
              trace_of({"W 180 5A", "W 181 7F", "W 181 5F", "W 181 5D", "W 181 5F", "W 181 7F", "W 181 FF"}));
    EXPECT_EQ(rig.bus.Control_Byte(), 0xFF);
}

// The latch pulse is EE, AE, EE: bit 0x40 goes low and high again while chip select and read line
// are still low. The port is read after that pulse and before those two lines are released.
TEST(BusCycles, ReadCycleLatchesTheBusBeforeReadingIt) {
    BusRig rig;
    rig.card.data({0x3C});
    EXPECT_EQ(rig.bus.Read_Bus_Byte(0), 0x3C);
    EXPECT_EQ(rig.trace(),
              trace_of({"W 181 EF", "W 181 EE", "W 181 AE", "W 181 EE", "R 180 3C", "W 181 EF", "W 181 FF"}));
}

// The cycle makes seven port accesses, six control writes and one read. The 100 iterations are the
// wait of the latch pulse, which is timed alone in ReadLatchPulse.
TEST(BusCycles, ReadCycleSpendsTheLatchPulseDelay) {
    BusRig rig;
    rig.bus.Read_Bus_Byte(1);
    EXPECT_EQ(rig.clock.now(), 100 * Bus::delay_iteration + 7 * test_support::ScriptedPort::access_time);
}

// Port select, bit 0x08, encloses the whole read cycle: it goes low first (F7) and high last (FF),
// so later data cycles find the data port selected.
TEST(BusCycles, StatusReadUsesTheCommandPort) {
    BusRig rig;
    rig.card.statuses({0xC4});
    EXPECT_EQ(rig.bus.Read_Status(0), 0xC4);
    EXPECT_EQ(rig.trace(), trace_of({"W 181 F7", "W 181 E7", "W 181 E6", "W 181 A6", "W 181 E6", "R 180 C4",
                                     "W 181 E7", "W 181 F7", "W 181 FF"}));
}

TEST(BusCycles, CommandWriteWaitsThenWritesToTheCommandPort) {
    BusRig rig;
    rig.bus.Write_Command(0, 0x01);
    EXPECT_EQ(rig.trace(),
              trace_of({"W 181 F7", "W 181 E7", "W 181 E6", "W 181 A6", "W 181 E6", "R 180 84", "W 181 E7",
                        "W 181 F7", "W 181 FF",  // busy wait: one status read
                        "W 181 F7", "W 180 01", "W 181 77", "W 181 67", "W 181 65", "W 181 67", "W 181 77",
                        "W 181 F7", "W 181 FF"}));
}

TEST(BusCycles, AccessCounts) {
    struct Case {
        const char* name;
        std::function<void(Bus&)> run;
        int writes;
        int reads;
    };
    // The sums follow the parts of each operation. A command write makes 8 writes for the status
    // read of its busy wait, 2 to select the command port and return, and 7 for the write cycle,
    // 17 in all. One status read is enough because the unscripted card answers 0x84, with busy bit
    // 0x01 clear.
    const Case cases[] = {
        {"write cycle", [](Bus& b) { b.Write_Bus_Byte(0, 0x12); }, 1 + 6, 0},
        {"read cycle", [](Bus& b) { b.Read_Bus_Byte(0); }, 6, 1},
        {"status read", [](Bus& b) { b.Read_Status(1); }, 6 + 2, 1},
        {"command write", [](Bus& b) { b.Write_Command(1, 0x02); }, 8 + 2 + 7, 1},
    };
    for (const Case& c : cases) {
        BusRig rig;
        c.run(rig.bus);
        EXPECT_EQ(rig.card.writes, c.writes) << c.name;
        EXPECT_EQ(rig.card.reads, c.reads) << c.name;
    }
}

// The control image brought to `lines` by the setters themselves, one low line at a time.
void lines_at(Bus& b, hardware::Byte lines) {
    namespace line = hardware::line;
    if (!(lines & line::Read_Strobe)) b.Set_Read_Line("low");
    if (!(lines & line::Write_Strobe)) b.Set_Write_Line("low");
    if (!(lines & line::Port_Select)) b.Select_Port("command");
    for (hardware::Byte chip : {hardware::Byte{0}, hardware::Byte{1}})
        if (!(lines & line::chip_select(chip))) b.Set_Chip_Select(chip, "low");
    if (!(lines & line::Write_Enable)) b.Set_Write_Enable("low");
    ASSERT_EQ(b.Control_Byte(), lines);
}

// Every setter writes the image once, whether or not its word matched.
TEST(BusCycles, LineSetters) {
    struct Case {
        const char* name;
        hardware::Byte before;
        std::function<void(Bus&)> set;
        hardware::Byte after;
    };
    const Case cases[] = {
        {"read low", 0xFF, [](Bus& b) { b.Set_Read_Line("low"); }, 0xFE},
        {"read Low", 0xFF, [](Bus& b) { b.Set_Read_Line("Low"); }, 0xFF},
        {"read high", 0xFE, [](Bus& b) { b.Set_Read_Line("high"); }, 0xFF},
        {"read HIGH", 0xFE, [](Bus& b) { b.Set_Read_Line("HIGH"); }, 0xFE},
        {"read low again", 0xFE, [](Bus& b) { b.Set_Read_Line("low"); }, 0xFE},
        {"write low", 0xFF, [](Bus& b) { b.Set_Write_Line("low"); }, 0xFD},
        {"write empty", 0xFD, [](Bus& b) { b.Set_Write_Line(""); }, 0xFD},
        {"port command", 0xFF, [](Bus& b) { b.Select_Port("command"); }, 0xF7},
        {"port data", 0xF7, [](Bus& b) { b.Select_Port("data"); }, 0xFF},
        {"port low", 0xFF, [](Bus& b) { b.Select_Port("low"); }, 0xFF},
        {"port Command", 0xFF, [](Bus& b) { b.Select_Port("Command"); }, 0xFF},
        {"chip 0 low", 0xFF, [](Bus& b) { b.Set_Chip_Select(0, "low"); }, 0xEF},
        {"chip 1 low", 0xFF, [](Bus& b) { b.Set_Chip_Select(1, "low"); }, 0xDF},
        {"chip 1 high", 0xDF, [](Bus& b) { b.Set_Chip_Select(1, "high"); }, 0xFF},
        {"chip 0 data", 0xEF, [](Bus& b) { b.Set_Chip_Select(0, "data"); }, 0xEF},
        {"enable low", 0xFF, [](Bus& b) { b.Set_Write_Enable("low"); }, 0x7F},
        {"enable low ", 0xFF, [](Bus& b) { b.Set_Write_Enable("low "); }, 0xFF},
    };
    for (const Case& c : cases) {
        BusRig rig;
        lines_at(rig.bus, c.before);
        rig.clear();
        c.set(rig.bus);
        EXPECT_EQ(rig.bus.Control_Byte(), c.after) << c.name;
        char line[16];
        std::snprintf(line, sizeof line, "W 181 %02X\n", c.after);
        EXPECT_EQ(rig.trace(), line) << c.name;
    }
}

TEST(BusCycles, ReadLatchPulse) {
    BusRig rig;
    rig.bus.Pulse_Read_Latch();
    EXPECT_EQ(rig.trace(), trace_of({"W 181 BF", "W 181 FF"}));
    EXPECT_EQ(rig.clock.now(), 100 * Bus::delay_iteration + 2 * test_support::ScriptedPort::access_time);
}

TEST(BusCycles, ResetPulseWritesThePortDirectly) {
    BusRig rig;
    rig.bus.Write_Control_Port(0xFB);
    EXPECT_EQ(rig.trace(), "W 181 FB\n");
    EXPECT_EQ(rig.bus.Control_Byte(), 0xFF);
}

}  // namespace
