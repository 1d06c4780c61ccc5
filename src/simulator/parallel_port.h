#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace simulator {

// An 8255 programmable parallel port: ports A, B, C and the mode register.
// Until a mode word arrives every port is an input; a mode word clears all
// output latches. Port A may run bidirectional (mode 2): writes go to its output
// latch, which drives the pins only while the acknowledge line allows it, and
// reads return its input latch, loaded from the pins only by a strobe.
class ParallelPort {
public:
    enum Index : unsigned { A = 0, B = 1, C = 2, Mode = 3 };

    void write(unsigned index, std::uint8_t value) {
        if (index == Mode) set_mode(value);
        else output_latch_[index] = value;
    }
    // A read of the port; `pins` is what the outside world puts on the port's pins.
    std::uint8_t read(unsigned index, std::uint8_t pins) const;
    // What port A or B drives onto its pins: nullopt when it drives nothing. For a
    // bidirectional port A this is its output latch, to be gated by the acknowledge line.
    std::optional<std::uint8_t> drive(unsigned index) const {
        if (!drives(index)) return std::nullopt;
        return output_latch_[index];
    }
    bool drives(unsigned index) const { return index <= B && direction(index) != Direction::In; }
    // The strobe of a bidirectional port A: loads the input latch from the pins.
    void strobe(std::uint8_t pins) { input_latch_ = pins; }
    // What a read of a bidirectional port A returns.
    std::uint8_t input_latch() const { return input_latch_; }

    bool bidirectional() const { return a_ == Direction::Both; }

private:
    enum class Direction : std::uint8_t { In, Out, Both };
    void set_mode(std::uint8_t word);
    Direction direction(unsigned index) const { return index == A ? a_ : index == B ? b_ : c_upper_; }

    Direction a_ = Direction::In;
    Direction b_ = Direction::In;
    Direction c_upper_ = Direction::In;
    Direction c_lower_ = Direction::In;
    std::array<std::uint8_t, 3> output_latch_{};
    std::uint8_t input_latch_ = 0xFF;
};

}  // namespace simulator
