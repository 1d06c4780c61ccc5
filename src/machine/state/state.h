#pragma once
// The machine state (one instance): every variable of the trajectory and filter
// settings, stroke targets, positions read back, flags and run counters. What
// each axis has is one AxisState; the main axis is chip 0, the polish axis
// chip 1. Scripts reach every variable by its own name (Acceleration_Main,
// Seek_Home_Polish_Flag, ...) through state_variable. Everything is zero
// (false) until the start-up sequence runs. The port images and the transfer
// buffer live in hardware::Bus, the reset check's status byte in
// controller::Chips: one instance of each.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "hardware/types.h"

namespace machine {

using hardware::Byte;
using hardware::False;
using hardware::Flag;
using hardware::Long;
using hardware::True;

struct AxisState {
    // Trajectory settings (acceleration and velocity in the chip's units, position in counts).
    Long Acceleration = 0;
    Long Velocity = 0;
    Long Position = 0;
    // The end of the stroke now being commanded by a run.
    Long Stroke_Target = 0;
    // Filter settings.
    Byte DClock = 0;
    Long Proportional = 0;
    Long Integral = 0;
    Long Derivative = 0;
    Long ILimit = 0;
    // Positions last read back.
    Long Desired_Position = 0;
    Long Real_Position = 0;
    Long Home_Position = 0;

    Flag Seek_Home_Flag = False;
    Flag Home_Found_Flag = False;
    Flag Return_Home_Flag = False;
    Flag Run_Flag = False;
};

struct State {
    std::array<AxisState, 2> axes;  // by chip
    AxisState& main_axis() { return axes[0]; }
    AxisState& polish_axis() { return axes[1]; }
    const AxisState& main_axis() const { return axes[0]; }
    const AxisState& polish_axis() const { return axes[1]; }

    // Only the main axis dithers and applies abrasive.
    Flag Dither_Main_Flag = False;
    Flag Abrasive_During_Run_Flag = False;
    Flag Abrasive_Applied_Flag = False;

    Long Application_Interval = 0;  // ms
    Long Stroke_Counter = 0;
    Long Run_Duration = 0;  // strokes
};

// The strokes a main run ends after: it stops once the counter has passed Run_Duration.
inline std::int64_t planned_strokes(const State& s) { return std::int64_t{s.Run_Duration} + 1; }

// A state variable reached by its name: a Long, a byte-wide one or a flag.
using VariableRef = std::variant<Long*, Byte*, Flag*>;
std::optional<VariableRef> state_variable(State& state, std::string_view name);
std::optional<long long> state_value(const State& state, std::string_view name);
// Every name state_variable knows, in table order.
std::span<const std::string_view> state_variable_names();

}  // namespace machine
