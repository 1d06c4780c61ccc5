#include "simulator/trajectory_generator.h"

#include <algorithm>
#include <cmath>

#include "simulator/predicted.h"

namespace simulator {

namespace {

std::int64_t sign(std::int64_t v) { return (v > 0) - (v < 0); }
std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

// Positions are 32-bit counts with 16 fraction bits and wrap as the chip's
// registers do; the way to the target is the short one across the wrap.
constexpr int position_bits = 32 + TrajectoryGenerator::fraction_bits;
std::int64_t wrapped(std::int64_t v) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << (64 - position_bits)) >> (64 - position_bits);
}

}  // namespace

void TrajectoryGenerator::start_move(std::int32_t target, std::int64_t acceleration, std::int64_t velocity) {
    target_ = std::int64_t{target} << fraction_bits;
    acceleration_ = magnitude(acceleration);
    max_velocity_ = magnitude(velocity);
    const double a = static_cast<double>(acceleration_);
    const double fast = static_cast<double>(max_velocity_) + a / 2;
    braking_ = {a * a / 4, 2 * a, a / 2, fast * fast};
    mode_ = Mode::Moving;
}

void TrajectoryGenerator::stop_smoothly(std::int64_t acceleration) {
    acceleration_ = magnitude(acceleration);
    mode_ = Mode::Stopping;
}

void TrajectoryGenerator::stop_abruptly() {
    velocity_ = 0;
    mode_ = Mode::Stopping;
}

void TrajectoryGenerator::hold_at(std::int32_t position) {
    position_ = std::int64_t{position} << fraction_bits;
    velocity_ = 0;
    mode_ = Mode::Idle;
}

void TrajectoryGenerator::shift(std::int32_t shift) {
    const std::int64_t by = std::int64_t{shift} << fraction_bits;
    position_ = wrapped(position_ - by);
    target_ = wrapped(target_ - by);
}

// The speed towards the target is capped so that braking by the acceleration in
// every later sample stops on the target (v + (v - a) + ... = d), so the profile accelerates, cruises and brakes at the loaded rate and lands on
// the target; the change of speed per sample never exceeds the acceleration, so a
// target loaded too close to stop for is overshot and approached from the far side.
std::int64_t TrajectoryGenerator::braking_speed(std::int64_t distance) const {
    const Braking& b = braking_;
    const double reach = b.quarter_a_squared + b.twice_a * static_cast<double>(magnitude(distance));
    if (b.fast_squared <= reach) return max_velocity_;  // far from braking: spare the root
    return static_cast<std::int64_t>(std::sqrt(reach) - b.half_a);
}

bool TrajectoryGenerator::step() {
    switch (mode_) {
    case Mode::Idle:
        return false;
    case Mode::Stopping: {
        velocity_ -= sign(velocity_) * std::min(magnitude(velocity_), acceleration_);
        position_ = wrapped(position_ + velocity_);
        if (velocity_ != 0) return false;
        mode_ = Mode::Idle;
        return true;
    }
    case Mode::Moving: {
        const std::int64_t distance = wrapped(target_ - position_);
        const std::int64_t speed = std::min(max_velocity_, braking_speed(distance));
        const std::int64_t wanted = distance > 0 ? speed : distance < 0 ? -speed : 0;
        // The speed changes by the same step as in the last sample (cruising, accelerating or
        // braking) in all but a few samples of a move.
        change_ = predicted(std::clamp(wanted - velocity_, -acceleration_, acceleration_), change_);
        const std::int64_t next = velocity_ + change_;
        // On or past the target in the direction of travel.
        const bool reaches = distance == 0 || (distance > 0 ? next >= distance : next <= distance);
        const bool slow = magnitude(next) <= magnitude(wanted) + 2 * acceleration_;
        if (reaches && slow) {
            position_ = target_;
            velocity_ = 0;
            mode_ = Mode::Idle;
            return true;
        }
        velocity_ = next;
        position_ = wrapped(position_ + velocity_);
        return false;
    }
    }
    return false;
}

}  // namespace simulator
