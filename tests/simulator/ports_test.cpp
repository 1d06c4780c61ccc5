#include <gtest/gtest.h>

#include "hardware/ports.h"
#include "simulator/card.h"

namespace simulator {
namespace {

using namespace std::chrono_literals;
namespace ln = hardware::line;
using hardware::Byte;

constexpr Byte idle = 0xFF;

// Raw port accesses, as a wrong or a right driver would make them.
class RawPorts : public testing::Test {
protected:
    void out(std::uint16_t a, Byte v) { card.Out32(a, v); }
    Byte in(std::uint16_t a) { return card.Inp32(a); }
    void lines(Byte v) { out(hardware::Control_Port, v); }
    Byte latched() {
        lines(control & static_cast<Byte>(~ln::Read_Latch));
        lines(control);
        return in(hardware::Data_Port);
    }
    void program() {
        out(hardware::Bus_Mode_Port, hardware::Bus_Mode_Word);
        lines(idle);
        clock.advance_to(clock.now() + 2ms);  // the chips come out of the reset the mode word gave them
    }

    platform::VirtualClock clock;
    Card card{clock};
    Byte control = idle;
};

TEST_F(RawPorts, PortsNeverProgrammedReadHigh) {
    for (std::uint16_t a : {0x180, 0x181, 0x182, 0x183, 0x1A0, 0x1A1, 0x1A2, 0x1A3, 0x300}) EXPECT_EQ(in(a), 0xFF) << std::hex << a;
}

TEST_F(RawPorts, ReadWithoutLatchPulseReturnsTheOldLatch) {
    program();
    control = static_cast<Byte>(idle & ~ln::Port_Select & ~ln::Chip_Select_0 & ~ln::Read_Strobe);
    lines(control);
    EXPECT_EQ(latched(), 0xC4);  // chip 0's status
    control = idle;
    lines(control);
    EXPECT_EQ(in(hardware::Data_Port), 0xC4);  // nobody drives the bus, but nothing was latched
    EXPECT_EQ(latched(), 0xFF);                // pulled up
}

TEST_F(RawPorts, PortALatchDrivesTheBusOnlyWithWriteEnable) {
    program();
    out(hardware::Data_Port, 0x5A);
    EXPECT_EQ(latched(), 0xFF);
    control = static_cast<Byte>(idle & ~ln::Write_Enable);
    lines(control);
    EXPECT_EQ(latched(), 0x5A);
    out(hardware::Bus_Mode_Port, hardware::Bus_Mode_Word);  // clears the output latch (and every control line)
    lines(control);
    EXPECT_EQ(latched(), 0x00);
}

TEST_F(RawPorts, ChipDrivesTheBusOnlyWhileSelectedAndReading) {
    program();
    control = static_cast<Byte>(idle & ~ln::Port_Select & ~ln::Chip_Select_1);
    lines(control);
    EXPECT_EQ(latched(), 0xFF);
    control = static_cast<Byte>(control & ~ln::Read_Strobe);
    lines(control);
    EXPECT_EQ(latched(), 0xC4);
}

// A command byte written to chip 0 while the card is absent never arrives: the chip is not busy after it.
TEST_F(RawPorts, WritesWhileTheCardIsAbsentReachNoChip) {
    program();
    card.set_fault(Fault::Card_Absent, true);
    out(hardware::Data_Port, 0x01);
    const auto writing = static_cast<Byte>(idle & ~ln::Port_Select & ~ln::Chip_Select_0 & ~ln::Write_Enable);
    for (Byte v : {writing, static_cast<Byte>(writing & ~ln::Write_Strobe), writing, idle}) lines(v);
    card.set_fault(Fault::Card_Absent, false);
    control = static_cast<Byte>(idle & ~ln::Port_Select & ~ln::Chip_Select_0 & ~ln::Read_Strobe);
    lines(control);
    EXPECT_EQ(latched(), 0xC4);
}

TEST_F(RawPorts, EveryWriteIsToldWhileSomeoneListens) {
    program();
    int told = 0;
    card.on_port_write([&told] { ++told; });
    lines(static_cast<Byte>(idle & ~ln::Chip_Select_0));
    lines(idle);
    out(hardware::Data_Port, 0x12);
    in(hardware::Data_Port);
    EXPECT_EQ(told, 3);
    card.on_port_write({});
    lines(idle);
    EXPECT_EQ(told, 3);
}

TEST_F(RawPorts, AuxOutputsFollowPortAOnceProgrammedAndRememberWhenTheyChanged) {
    out(hardware::Aux_Port, 0x01);  // not yet an output: nothing driven
    EXPECT_FALSE(card.valve_open());
    EXPECT_FALSE(card.rotary_on());
    out(hardware::Aux_Mode_Port, hardware::Aux_Mode_Word);
    out(hardware::Aux_Port, 0x01);
    const auto opened = clock.now();
    EXPECT_TRUE(card.valve_open());
    EXPECT_TRUE(card.rotary_on());  // active low
    clock.advance_to(clock.now() + 1s);
    out(hardware::Aux_Port, 0x03);
    EXPECT_TRUE(card.valve_open());
    EXPECT_FALSE(card.rotary_on());
    EXPECT_EQ(card.valve_switched_at(), opened);
    EXPECT_EQ(card.rotary_switched_at(), clock.now());
    EXPECT_EQ(in(hardware::Aux_Port), 0x03);
}

}  // namespace
}  // namespace simulator
