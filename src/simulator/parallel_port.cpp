#include "simulator/parallel_port.h"

namespace simulator {

namespace {

// Mode word bits.
constexpr std::uint8_t mode_set = 0x80;           // 0: a port C bit set/reset instead
constexpr std::uint8_t a_mode_2 = 0x40;           // port A bidirectional (mode 2)
constexpr std::uint8_t a_input = 0x10;
constexpr std::uint8_t c_upper_input = 0x08;
constexpr std::uint8_t b_input = 0x02;
constexpr std::uint8_t c_lower_input = 0x01;
constexpr std::uint8_t c_upper = 0xF0;
constexpr std::uint8_t floating = 0xFF;            // undriven pins read high

}  // namespace

void ParallelPort::set_mode(std::uint8_t value) {
    if (!(value & mode_set)) return;  // port C bits are not wired on this card
    a_ = value & a_mode_2 ? Direction::Both : value & a_input ? Direction::In : Direction::Out;
    b_ = value & b_input ? Direction::In : Direction::Out;
    c_upper_ = value & c_upper_input ? Direction::In : Direction::Out;
    c_lower_ = value & c_lower_input ? Direction::In : Direction::Out;
    output_latch_ = {};
}

std::uint8_t ParallelPort::read(unsigned index, std::uint8_t pins) const {
    if (index == Mode) return floating;
    if (index == C) {
        const std::uint8_t upper = c_upper_ == Direction::Out ? output_latch_[C] : pins;
        const std::uint8_t lower = c_lower_ == Direction::Out ? output_latch_[C] : pins;
        return static_cast<std::uint8_t>((upper & c_upper) | (lower & ~c_upper));
    }
    switch (direction(index)) {
    case Direction::Out: return output_latch_[index];
    case Direction::Both: return input_latch_;
    case Direction::In: break;
    }
    return pins;
}

}  // namespace simulator
