/*
 * Recognises a port instruction by skipping its prefixes, then reading direction, width and port
 * source from single bits of the opcode.
 */
#include "instruction.h"

namespace trap {

namespace {

constexpr std::uint8_t operand_size = 0x66;
constexpr unsigned longest = 15;  // no x86 instruction is longer

bool is_rex(std::uint8_t b) { return (b & 0xF0) == 0x40; }

}  // namespace

std::optional<PortInstruction> decode(std::span<const std::uint8_t> code) {
    PortInstruction in;
    bool narrow = false;
    std::size_t i = 0;
    for (; i < code.size() && i < longest; ++i) {
        if (code[i] == operand_size) narrow = true;
        else if (!is_rex(code[i])) break;
    }
    if (i >= code.size() || i >= longest) return std::nullopt;
    const std::uint8_t op = code[i];
    // The mask leaves bits 0, 1 and 3 free: EC gives E4 and passes, while EB gives E0 and F4 stays
    // F4, so both are refused.
    if ((op & 0xF4) != 0xE4) return std::nullopt;  // E4-E7 and EC-EF
    in.input = (op & 0x02) == 0;
    // REX.W does not widen port accesses, so only the operand-size prefix matters here.
    in.width = (op & 0x01) == 0 ? 1 : narrow ? 2 : 4;
    in.port_in_dx = (op & 0x08) != 0;
    ++i;
    if (!in.port_in_dx) {
        if (i >= code.size()) return std::nullopt;
        in.port = code[i++];
    }
    in.length = static_cast<unsigned>(i);
    return in;
}

}  // namespace trap
