#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "controller/commands.h"
#include "controller/defaults.h"
#include "hardware/bus.h"

namespace controller {

// The motion-controller commands of both chips, each a fixed sequence of bus operations.
class Chips {
public:
    explicit Chips(hardware::Bus& bus);

    Byte Status_Byte = 0;

    // `show(chip, caption)` writes and repaints that chip's status readout; it is
    // called after each chip's status is read, chip 0 first.
    void Reset_Controllers(const std::function<void(Byte chip, const std::string& caption)>& show);
    bool Trajectory_Complete(Byte chip);
    // The same one status read, with whether the chip was busy then: a busy
    // chip's complete bit may predate its last command, and an absent card's
    // all-ones is no report at all.
    struct Completion {
        bool complete;
        bool busy;
        bool trusted() const { return complete && !busy; }
    };
    Completion Read_Completion(Byte chip);
    void Start_Trajectory(Byte chip);
    void Stop_Smoothly(Byte chip);
    void Motor_Off(Byte chip);

    void Load_Trajectory(Byte chip, Long acceleration, Long velocity, Long position);
    void Load_Filter(Byte chip, Byte interval, Long kp, Long ki, Long kd, Long il);
    void Define_Home(Byte chip);
    void Reset_Interrupts(Byte chip, Byte mask);
    void Set_Index_Position(Byte chip);
    Long Read_Real_Position(Byte chip);
    Long Read_Index_Position(Byte chip);
    Long Read_Desired_Position(Byte chip);

    // How long Motor_Off waits for trajectory complete before switching the motor
    // off anyway: stop_safety_factor times the longest stop the chip's profile
    // allows (its velocity braked at its acceleration), plus stop_margin.
    platform::Duration stop_bound(Byte chip) const;

    // The move the chip was last told to start (magnitudes of acceleration and velocity, target).
    struct Move {
        std::int64_t acceleration = 1;
        std::int64_t velocity = 0;
        Long target = 0;
    };
    const Move& last_move(Byte chip) const { return motion_[chip & 1].started; }
    // What the chip's buffers hold as far as the commands sent tell, exactly as sent:
    // the last filter and trajectory loaded since its reset (zero after one).
    const Filter& loaded_filter(Byte chip) const { return motion_[chip & 1].filter; }
    const Trajectory& loaded_trajectory(Byte chip) const { return motion_[chip & 1].buffer; }
    // Takes on what `other` knows of its chips' motion: for a second set of chips that
    // drives a copy of the same card.
    void take_motion(const Chips& other) { motion_ = other.motion_; }
    static constexpr platform::Duration sample_period = std::chrono::microseconds(512);
    static constexpr int stop_safety_factor = 2;
    static constexpr platform::Duration stop_margin = std::chrono::milliseconds(500);

    // Told while Motor_Off waits for a stop, every wait_report_period of the
    // clock: the chip and how long it has waited. It must not touch the bus.
    std::function<void(Byte chip, platform::Duration waited)> on_stop_wait;
    static constexpr platform::Duration wait_report_period = std::chrono::milliseconds(100);

    hardware::Bus& bus() { return bus_; }

private:
    hardware::Bus& bus_;
    void command_with_word(Byte chip, Byte code, unsigned word);

    // What each chip's profile may be doing, as far as the commands sent and
    // the completions seen tell: magnitudes, accelerations at least 1.
    struct Motion {
        Move loaded;                   // waiting for the next start
        Move started;
        unsigned mode = 0;             // stop or motor-off bits loaded for the next start
        std::int64_t top_velocity = 0;  // the fastest it may be going; 0 at rest
        std::int64_t braking = std::numeric_limits<std::int64_t>::max();  // the gentlest acceleration in force
        Filter filter{};
        Trajectory buffer{};
        void at_rest();
    };
    std::array<Motion, 2> motion_{};
};

// Upper-case hexadecimal without prefix or leading zeros ("C4", "84", "4").
std::string Status_Text(Byte status);

}  // namespace controller
