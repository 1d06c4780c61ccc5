#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "hardware/bus.h"

namespace controller {

using hardware::Byte;
using hardware::Long;

// The chips' commands, described once: the simulated chip takes and gives
// their data words by this table, and the trace and bus-list describers name
// them by it (the encoder in chips.cpp writes its own fixed sequences). The
// program sends the first ten; the others are listed so that the simulated chip
// knows their data words.
struct Command {
    Byte code;
    std::string_view mnemonic;
    int words_written;  // fixed data words written after the command; -1: given by a control word
    int words_read;
};
std::span<const Command> command_table();
std::optional<Command> command(Byte code);

namespace code {
inline constexpr Byte STT = 0x01;
inline constexpr Byte DFH = 0x02;
inline constexpr Byte SIP = 0x03;
inline constexpr Byte UDF = 0x04;
inline constexpr Byte RDDP = 0x08;
inline constexpr Byte RDIP = 0x09;
inline constexpr Byte RDRP = 0x0A;
inline constexpr Byte RSTI = 0x1D;
inline constexpr Byte LFIL = 0x1E;
inline constexpr Byte LTRJ = 0x1F;
inline constexpr Byte RDDV = 0x07;
inline constexpr Byte RDRV = 0x0B;
inline constexpr Byte RDSIGS = 0x0C;
inline constexpr Byte RDSUM = 0x0D;
inline constexpr Byte LPES = 0x1A;
inline constexpr Byte LPEI = 0x1B;
inline constexpr Byte MSKI = 0x1C;
}  // namespace code

// Trajectory control word bits.
namespace trajectory {
inline constexpr unsigned Stop_Smoothly = 0x0400;
inline constexpr unsigned Stop_Abruptly = 0x0200;
inline constexpr unsigned Motor_Off = 0x0100;
inline constexpr unsigned Acceleration_Follows = 0x0020;
inline constexpr unsigned Velocity_Follows = 0x0008;
inline constexpr unsigned Position_Follows = 0x0002;
inline constexpr unsigned Absolute_Load = Acceleration_Follows | Velocity_Follows | Position_Follows;  // 0x002A
inline constexpr unsigned Forward = 0x1000;
inline constexpr unsigned Velocity_Mode = 0x0800;
inline constexpr unsigned Acceleration_Relative = 0x0010;
inline constexpr unsigned Velocity_Relative = 0x0004;
inline constexpr unsigned Position_Relative = 0x0001;
}  // namespace trajectory

// Filter control word: high byte the derivative interval, low bits which words follow.
namespace filter {
inline constexpr unsigned Kp_Follows = 0x08;
inline constexpr unsigned Ki_Follows = 0x04;
inline constexpr unsigned Kd_Follows = 0x02;
inline constexpr unsigned Il_Follows = 0x01;
inline constexpr unsigned All_Follow = Kp_Follows | Ki_Follows | Kd_Follows | Il_Follows;
}  // namespace filter

// The data words that follow a control word, as the control word announces them
// (LFIL: one per coefficient; LTRJ: two per 32-bit value).
int words_announced(Byte code, unsigned control);

}  // namespace controller
