/*
 * Checks the decoder that turns a text trace of port accesses back into events on the chips. A
 * byte on 0x180 has no meaning alone, so the decoder has to carry the control lines from one trace
 * line to the next to find the chip, port and direction. One test decodes what the bus itself
 * produced, the other a handwritten trace with incomplete cycles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hardware/bus_trace.h"
#include "support/scripted_port.h"
#include "support/trace_lines.h"

namespace {

using hardware::BusEvent;
using hardware::BusEventKind;
using test_support::BusRig;
using K = BusEventKind;

TEST(BusTrace, DecodesBusOperationsAsTheChipsSeeThem) {
    BusRig rig;
    rig.card.statuses({0x85, 0x84});
    rig.card.data({0x5C});
    rig.bus.Init_Ports();
    rig.bus.Write_Command(1, 0x1F);
    rig.bus.Write_Bus_Byte(1, 0x04);
    rig.bus.Read_Bus_Byte(0);
    rig.bus.Write_Control_Port(0xFB);
    rig.bus.Write_Control_Port(0xFF);
    rig.bus.Set_Abrasive("on");
    // Both status events come from the busy wait inside Write_Command: 0x85 has the busy bit set,
    // so it polls again and 0x84 ends the wait. The writes of 0xFB and 0xFF together give one
    // reset event.
    EXPECT_EQ(hardware::decode(rig.trace()), (std::vector<BusEvent>{{K::Aux, 0, 0x02},
                                                                    {K::Status, 1, 0x85},
                                                                    {K::Status, 1, 0x84},
                                                                    {K::Command, 1, 0x1F},
                                                                    {K::Data_Written, 1, 0x04},
                                                                    {K::Data_Read, 0, 0x5C},
                                                                    {K::Reset, 0, 0},
                                                                    {K::Aux, 0, 0x03}}));
}

// 0x4D has both select bits, 0x10 and 0x20, low; 0xED has write enable, 0x80, high. The read of
// 0x44 comes while the control byte is 0xEF, where the read line, 0x01, is high.
TEST(BusTrace, NeedsTheStrobeEdgeAndOneSelectedChip) {
    const auto events = hardware::decode(test_support::trace_of({
        "W 180 11", "W 181 6F", "W 181 6D", "W 181 6F",  // a proper write to chip 0
        "W 180 22", "W 181 4D", "W 181 4F",                // both chips selected
        "W 180 33", "W 181 ED", "W 181 EF",                // write enable high
        "R 180 44",                                        // no read strobe
        "not a line", "W 18 11", "X 181 00", "W 181 ZZ",   // skipped
    }));
    EXPECT_EQ(events, (std::vector<BusEvent>{{K::Data_Written, 0, 0x11}}));
}

}  // namespace
