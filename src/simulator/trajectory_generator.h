#pragma once
#include <cstdint>

namespace simulator {

// The chip's profile generator in position mode, stepped once per sample. All
// quantities are in counts and samples with 16 fraction bits, as the chip holds
// them: velocity in counts/sample x 65536, acceleration in counts/sample^2 x 65536.
class TrajectoryGenerator {
public:
    enum class Mode : std::uint8_t { Idle, Moving, Stopping };

    // Starts a trapezoidal move to the absolute target from the present state.
    void start_move(std::int32_t target, std::int64_t acceleration, std::int64_t velocity);
    // Decelerates to rest at the given rate.
    void stop_smoothly(std::int64_t acceleration);
    // Stops at once where it is.
    void stop_abruptly();
    // Holds the profile at `position` (reset, motor off: the profile follows the axis).
    void hold_at(std::int32_t position);
    // Moves the coordinates by `shift` counts, the target with them (a redefined home).
    void shift(std::int32_t shift);

    // One sample; true when a move or a stop finished in it.
    bool step();

    bool idle() const { return mode_ == Mode::Idle; }
    // On a move towards a target (not idle, not stopping).
    bool moving() const { return mode_ == Mode::Moving; }
    // Whole counts of the desired position.
    std::int32_t position() const { return static_cast<std::int32_t>(position_ >> fraction_bits); }
    std::int64_t velocity() const { return velocity_; }
    std::int32_t target() const { return static_cast<std::int32_t>(target_ >> fraction_bits); }

    static constexpr int fraction_bits = 16;

private:
    // The highest speed from which braking at the acceleration stops within `distance`.
    std::int64_t braking_speed(std::int64_t distance) const;

    std::int64_t position_ = 0;  // counts x 65536
    std::int64_t velocity_ = 0;  // signed
    std::int64_t target_ = 0;
    std::int64_t acceleration_ = 0;
    std::int64_t max_velocity_ = 0;
    std::int64_t change_ = 0;  // the speed's change in the last sample of a move
    // The move's constant terms of braking_speed(), from its acceleration a and top speed v.
    struct Braking {
        double quarter_a_squared = 0;  // a * a / 4
        double twice_a = 0;            // 2 * a
        double half_a = 0;             // a / 2
        double fast_squared = 0;       // (v + a / 2) squared
    };
    Braking braking_;
    Mode mode_ = Mode::Idle;
};

}  // namespace simulator
