#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "api.h"

namespace trap {

// An x86 port instruction, as the processor would run it.
struct PortInstruction {
    bool input = false;           // IN (port to accumulator) or OUT
    unsigned width = 1;           // bytes moved: 1, 2 or 4
    bool port_in_dx = true;       // the port number is in DX, or in the instruction
    std::uint8_t port = 0;        // the port number when it is in the instruction
    unsigned length = 0;          // bytes of the whole instruction, prefixes included
    bool operator==(const PortInstruction&) const = default;
};

// Decodes IN/OUT (E4-E7, EC-EF) with operand-size and REX prefixes from the
// bytes at the faulting address; nullopt for anything else. Reads no byte past
// the instruction, so `code` may run over the end of the mapping.
TRAP_API std::optional<PortInstruction> decode(std::span<const std::uint8_t> code);

}  // namespace trap
