#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controller/bus_lines.h"
#include "controller/chips.h"
#include "support/scripted_port.h"

namespace {

using controller::BusLine;
using controller::Chips;
using Kind = controller::BusLine::Kind;
using test_support::BusRig;

std::vector<BusLine> read_lines(std::string_view trace) {
    std::vector<BusLine> lines;
    controller::BusReader reader([&](BusLine l) { lines.push_back(std::move(l)); });
    for (const hardware::BusEvent& e : hardware::decode(trace)) reader.take(e);
    reader.flush();
    return lines;
}

// The lines other than status reads (each command opens with a wait for ready),
// with the position each carries after "=".
std::vector<std::string> command_lines(std::string_view trace) {
    std::vector<std::string> texts;
    for (const BusLine& l : read_lines(trace))
        if (l.kind != Kind::Status)
            texts.push_back(std::to_string(l.chip) + " " + l.text() + (l.value() ? " =" + std::to_string(*l.value()) : ""));
    return texts;
}

TEST(BusLines, EveryCommandTheProgramSendsInWords) {
    struct Case {
        const char* what;
        std::function<void(Chips&, hardware::Bus&)> send;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"trajectory load", [](Chips& c, hardware::Bus&) { c.Load_Trajectory(0, 300, 1966080, 0); },
         {"0 LTRJ: load acceleration 300, velocity 1966080, position 0 =0"}},
        {"negative target", [](Chips& c, hardware::Bus&) { c.Load_Trajectory(1, 200, 262144, -100000); },
         {"1 LTRJ: load acceleration 200, velocity 262144, position -100000 =-100000"}},
        {"smooth stop", [](Chips& c, hardware::Bus&) { c.Stop_Smoothly(1); },
         {"1 LTRJ: stop smoothly", "1 STT: start trajectory"}},
        {"filter", [](Chips& c, hardware::Bus&) { c.Load_Filter(0, 3, 30, 5, 300, 1000); },
         {"0 LFIL: load filter, derivative interval 3, kp 30, ki 5, kd 300, il 1000", "0 UDF: update filter"}},
        {"define home", [](Chips& c, hardware::Bus&) { c.Define_Home(1); }, {"1 DFH: define home"}},
        {"index", [](Chips& c, hardware::Bus&) { c.Set_Index_Position(0); }, {"0 SIP: set index position"}},
        {"interrupts", [](Chips& c, hardware::Bus&) { c.Reset_Interrupts(0, 0); }, {"0 RSTI: reset interrupts, keep 0000"}},
        {"start", [](Chips& c, hardware::Bus&) { c.Start_Trajectory(0); }, {"0 STT: start trajectory"}},
        {"reads", [](Chips& c, hardware::Bus&) {
             c.Read_Real_Position(1);
             c.Read_Desired_Position(0);
             c.Read_Index_Position(0);
         },
         {"1 RDRP: real position -200 =-200", "0 RDDP: desired position 30000 =30000", "0 RDIP: index position 300 =300"}},
        {"outputs", [](Chips&, hardware::Bus& b) {
             b.Set_Abrasive("on");
             b.Set_Rotary_Drive("on");
             b.Set_Abrasive("off");
         },
         {"-1 03: valve open, rotary drive off", "-1 01: valve open, rotary drive on",
          "-1 00: valve closed, rotary drive on"}},
        {"stray bytes", [](Chips&, hardware::Bus& b) {
             b.Write_Bus_Byte(1, 0x5A);
             b.Write_Command(0, 0x42);
         },
         {"1 data written 5A", "0 unknown command 42"}},
    };
    for (const Case& c : cases) {
        BusRig rig;
        rig.card.data({0xFF, 0xFF, 0xFF, 0x38, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x01, 0x2C});
        rig.bus.Set_Rotary_Drive("off");  // the outputs as start-up leaves them
        rig.clear();
        Chips chips(rig.bus);
        c.send(chips, rig.bus);
        EXPECT_EQ(command_lines(rig.trace()), c.lines) << c.what;
    }
}

TEST(BusLines, ResetAndStatusReadsAsTheirOwnLines) {
    BusRig rig;
    // 85 has the busy bit set, so chip 0 is read again and gives C4. Chip 1 has no script and
    // answers 84.
    rig.card.statuses(0, {0x85, 0xC4});
    Chips chips(rig.bus);
    chips.Reset_Controllers([](controller::Byte, const std::string&) {});
    const std::vector<BusLine> lines = read_lines(rig.trace());
    EXPECT_EQ(lines, (std::vector<BusLine>{{Kind::Reset, -1}, {Kind::Status, 0, 0x85}, {Kind::Status, 0, 0xC4}, {Kind::Status, 1, 0x84}}));
    std::vector<std::string> texts;
    for (const BusLine& l : lines) texts.push_back(l.text());
    EXPECT_EQ(texts, (std::vector<std::string>{"reset", "85: motor off, trajectory complete, busy",
                                               "C4: motor off, breakpoint reached, trajectory complete",
                                               "84: motor off, trajectory complete"}));
}

TEST(BusLines, EveryStatusBitNamed) {
    // Bits are named from the highest down, so busy, bit 0, comes last.
    EXPECT_EQ(controller::status_meaning(0xFF),
              "FF: motor off, breakpoint reached, excessive position error, wraparound, index pulse captured, "
              "trajectory complete, command error, busy");
    EXPECT_EQ(controller::status_meaning(0x00), "00: no flag set");
    // 2A is 20 + 08 + 02, hence three names.
    EXPECT_EQ(controller::status_meaning(0x2A), "2A: excessive position error, index pulse captured, command error");
}

TEST(BusLines, CommandCutShortByAnotherIsMarked) {
    // Written straight on the bus, since the Chips methods send whole commands.
    BusRig rig;
    rig.bus.Write_Command(0, controller::code::LTRJ);
    // This word announces acceleration, velocity and position, but one word of data follows before
    // STT. The line can therefore name the parameters but not their values. LFIL gets no word at
    // all, so its name stands alone.
    rig.bus.Write_Data_Word(0, 0x002A);
    rig.bus.Write_Data_Word(0, 0);
    rig.bus.Write_Command(0, controller::code::STT);
    rig.bus.Write_Command(1, controller::code::LFIL);
    EXPECT_EQ(command_lines(rig.trace()),
              (std::vector<std::string>{"0 LTRJ: load acceleration, velocity, position (incomplete)",
                                        "0 STT: start trajectory", "1 LFIL (incomplete)"}));
}

}  // namespace
