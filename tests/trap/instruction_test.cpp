/*
 * Checks the decoder against a table of byte sequences, then against the limit on instruction
 * length. The table holds accepted forms with their decoded fields and refused ones, among them
 * neighbouring opcodes and sequences that end too early. Several accepted rows carry bytes after
 * the instruction, or prefixes before it, to pin down the length.
 */
#include "instruction.h"

#include <gtest/gtest.h>

#include <vector>

namespace trap {
namespace {

struct Case {
    const char* what;
    std::vector<std::uint8_t> code;
    std::optional<PortInstruction> expected;
};

// input, width, port in DX, port, length
const Case cases[] = {
    {"out dx, al", {0xEE, 0xC3}, PortInstruction{false, 1, true, 0, 1}},
    {"in al, dx", {0xEC, 0xC3}, PortInstruction{true, 1, true, 0, 1}},
    {"out dx, ax", {0x66, 0xEF}, PortInstruction{false, 2, true, 0, 2}},
    {"in ax, dx", {0x66, 0xED}, PortInstruction{true, 2, true, 0, 2}},
    {"out dx, eax", {0xEF}, PortInstruction{false, 4, true, 0, 1}},
    {"in eax, dx", {0xED}, PortInstruction{true, 4, true, 0, 1}},
    {"in eax, dx with REX.W", {0x48, 0xED}, PortInstruction{true, 4, true, 0, 2}},
    {"out 0x80, al", {0xE6, 0x80}, PortInstruction{false, 1, false, 0x80, 2}},
    {"in al, 0x61", {0xE4, 0x61}, PortInstruction{true, 1, false, 0x61, 2}},
    {"in ax, 0x40", {0x66, 0xE5, 0x40}, PortInstruction{true, 2, false, 0x40, 3}},
    {"out 0x70, eax", {0xE7, 0x70}, PortInstruction{false, 4, false, 0x70, 2}},
    {"hlt", {0xF4}, std::nullopt},
    {"jmp short", {0xEB, 0xFE}, std::nullopt},
    {"rep insb", {0xF3, 0x6C}, std::nullopt},
    {"cli", {0xFA}, std::nullopt},
    {"immediate port cut off", {0xE6}, std::nullopt},
    {"prefixes only", {0x66, 0x66, 0x48}, std::nullopt},
    {"nothing", {}, std::nullopt},
};

// The comparison covers every field as well as whether there is a result, so a wrong length fails
// even when the port and width are right.
TEST(PortInstruction, DecodesThePortInstructionsAndNothingElse) {
    for (const Case& c : cases) EXPECT_EQ(decode(c.code), c.expected) << c.what;
}

// With 15 prefixes the opcode would be byte 16, past the limit, although the buffer does hold it.
TEST(PortInstruction, FifteenPrefixesAreNoInstruction) {
    std::vector<std::uint8_t> code(15, 0x66);
    code.push_back(0xEF);
    EXPECT_EQ(decode(code), std::nullopt);
    code.erase(code.begin());  // 14 prefixes and the opcode: 15 bytes, the longest there is
    EXPECT_EQ(decode(code), (PortInstruction{false, 2, true, 0, 15}));
}

}  // namespace
}  // namespace trap
