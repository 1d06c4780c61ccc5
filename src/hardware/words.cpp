#include <cstdint>
#include <string>

#include "hardware/bus.h"
#include "hardware/hex.h"

namespace hardware {

// Outside 0 to 65535 only the low 16 bits go out, so every value gives a defined pair.
void Bus::Write_Data_Word(Byte chip, Long value) {
    const auto word = static_cast<std::uint16_t>(static_cast<std::uint32_t>(value));
    const auto high = static_cast<Byte>(word >> 8);
    const auto low = static_cast<Byte>(word & 0xFF);
    Wait_Until_Ready(chip);
    Write_Bus_Byte(chip, high);
    Write_Bus_Byte(chip, low);
}

// The value's two's-complement bytes, which is also what the complement of
// |value| - 1 gives for a negative value; -2147483648 thus gives 00 00 00 80.
void Bus::Split_Long(Long value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t k = 0; k < 4; ++k) long_bytes_[k] = static_cast<Byte>(bits >> (8 * k));
}

void Bus::Write_Data_Long(Byte chip) {
    Wait_Until_Ready(chip);
    Write_Bus_Byte(chip, long_bytes_[3]);
    Write_Bus_Byte(chip, long_bytes_[2]);
    Wait_Until_Ready(chip);
    Write_Bus_Byte(chip, long_bytes_[1]);
    Write_Bus_Byte(chip, long_bytes_[0]);
}

Long Bus::Read_Data_Long(Byte chip) {
    std::array<Byte, 4> b{};  // b[3] most significant, as it comes off the bus first
    Wait_Until_Ready(chip);
    b[3] = Read_Bus_Byte(chip);
    b[2] = Read_Bus_Byte(chip);
    Wait_Until_Ready(chip);
    b[1] = Read_Bus_Byte(chip);
    b[0] = Read_Bus_Byte(chip);
    const Long high_word = 256 * b[3] + b[2];
    const Long low_word = 256 * b[1] + b[0];
    return Hex_To_Long("&h" + Hex_Word(high_word) + Hex_Word(low_word));
}

}  // namespace hardware
