#pragma once
#include <cstdint>

#include "hardware/types.h"

namespace hardware {

// I/O port map of the interface card.
inline constexpr std::uint16_t Data_Port = 0x180;      // port A of the first 8255: the chips' data bus
inline constexpr std::uint16_t Control_Port = 0x181;   // port B: the bus control lines
inline constexpr std::uint16_t Bus_Mode_Port = 0x183;  // mode word of the first 8255
inline constexpr std::uint16_t Aux_Port = 0x1A0;       // port A of the second 8255: auxiliary outputs
inline constexpr std::uint16_t Aux_Mode_Port = 0x1A3;  // mode word of the second 8255

inline constexpr Byte Bus_Mode_Word = 0xC1;  // port A mode 2 (bidirectional), port B output
inline constexpr Byte Aux_Mode_Word = 0x80;  // every port mode 0, output

// Control port lines. Every one is active low: a 0 bit asserts the line.
namespace line {
inline constexpr Byte Read_Strobe = 0x01;
inline constexpr Byte Write_Strobe = 0x02;
inline constexpr Byte Reset = 0x04;        // common to both chips
inline constexpr Byte Port_Select = 0x08;  // 0 = command/status port, 1 = data port
inline constexpr Byte Chip_Select_0 = 0x10;
inline constexpr Byte Chip_Select_1 = 0x20;
inline constexpr Byte Read_Latch = 0x40;
inline constexpr Byte Write_Enable = 0x80;
// Only chips 0 and 1 exist; the low bit keeps any other number on one of them.
inline constexpr Byte chip_select(Byte chip) { return static_cast<Byte>(Chip_Select_0 << (chip & 1)); }
}  // namespace line

// Auxiliary output bits.
namespace aux {
inline constexpr Byte Abrasive_Valve = 0x01;  // 1 = open
inline constexpr Byte Rotary_Drive = 0x02;    // active low: 0 = drive on
}  // namespace aux

// Status byte bits of the motion chips.
namespace status {
inline constexpr Byte Busy = 0x01;
inline constexpr Byte Command_Error = 0x02;
inline constexpr Byte Trajectory_Complete = 0x04;
inline constexpr Byte Index_Captured = 0x08;
inline constexpr Byte Wraparound = 0x10;
inline constexpr Byte Position_Error = 0x20;
inline constexpr Byte Breakpoint = 0x40;
inline constexpr Byte Motor_Off = 0x80;
}  // namespace status

}  // namespace hardware
