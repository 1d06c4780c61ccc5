#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hardware/bus.h"

namespace controller {

using hardware::Byte;
using hardware::Long;

// The chips' commands, described once: the encoder, the simulated chip and the
// trace decoder all take the data words from here. The program sends the first
// ten; the others are listed so that the simulated chip knows their data words.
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
}  // namespace trajectory

// The motion-controller commands of both chips, each a fixed sequence of bus operations.
class Chips {
public:
    explicit Chips(hardware::Bus& bus);

    Byte Status_Byte = 0;

    // `show(chip, caption)` writes and repaints that chip's status readout; it is
    // called after each chip's status is read, chip 0 first.
    void Reset_Controllers(const std::function<void(Byte chip, const std::string& caption)>& show);
    bool Trajectory_Complete(Byte chip);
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

    // How long Motor_Off waits for trajectory complete before switching the motor off
    // anyway: twice the longest stop from the loaded profiles, plus stop_margin.
    platform::Duration stop_bound(Byte chip) const;
    static constexpr platform::Duration sample_period = std::chrono::microseconds(512);
    static constexpr int stop_safety_factor = 2;
    static constexpr platform::Duration stop_margin = std::chrono::milliseconds(500);

    hardware::Bus& bus() { return bus_; }

private:
    hardware::Bus& bus_;
    void command_with_word(Byte chip, Byte code, unsigned word);
    // The slowest stop each chip can be asked to make: the largest velocity and the
    // smallest acceleration (at least 1) loaded since start, as magnitudes.
    struct Profile {
        std::int64_t max_velocity = 0;
        std::int64_t min_acceleration = std::numeric_limits<std::int64_t>::max();
    };
    std::array<Profile, 2> loaded_{};
};

// Upper-case hexadecimal without prefix or leading zeros ("C4", "84", "4").
std::string Status_Text(Byte status);

}  // namespace controller
