#pragma once
// What the two axes differ in, one description each; their state is the
// AxisState of the same chip. The code of runs and homing is shared and asks
// its axis's description wherever the axes part ways.
#include <cstdint>
#include <string_view>

#include "controller/defaults.h"
#include "hardware/axis.h"
#include "machine/state/state.h"

namespace machine {

using hardware::Axis;

struct AxisDescription {
    Byte chip;  // chip_of(axis), also the index of the axis's AxisState
    Axis axis;
    // Stroke run.
    std::int64_t error_limit;  // counts of following error a run tick lets pass
    std::string_view stroke_timer;
    std::string_view run_button;
    std::string_view error_readout;
    std::string_view position_readout;  // the real position, shown on every tick that goes on
    bool counts_strokes;                // against Run_Duration, which ends the run when passed
    Flag State::*dither_flag;           // the flag that turns a dither of the turning point on, if any
    bool doses_abrasive;                // a passing tick arms the abrasive application
    bool end_switches_outputs_off;      // a tripped run also closes the valve and stops the rotary drive
    // Homing.
    std::string_view scan_timer;
    std::string_view seek_button;
    std::string_view seek_monitor;          // the timer on while the axis seeks, if any
    const controller::Filter* seek_filter;  // loaded for the seek
    Long seek_velocity;
    bool seek_filter_into_variables;  // the seek filter becomes the axis's PID settings too
    bool open_port_only_if_closed;    // how homing's finish step opens the switch port
};

// The main axis (chip 0): trips past 8000 counts of following error. Only its
// run counts strokes against Run_Duration, dithers its turning point and arms
// the abrasive valve, and its end by a trip switches the motor, valve and drive
// off. It seeks at 2.5 counts per sample with the seek filter sent to the chip
// only (its PID settings keep their values) and the position monitor on; its
// finish opens the switch port whatever its state.
inline constexpr AxisDescription main_axis_description{
    .chip = 0,
    .axis = Axis::Main,
    .error_limit = 8000,
    .stroke_timer = "Run_Stroke_Main",
    .run_button = "Run_Main",
    .error_readout = "Main_Error",
    .position_readout = "RP_Main",
    .counts_strokes = true,
    .dither_flag = &State::Dither_Main_Flag,
    .doses_abrasive = true,
    .end_switches_outputs_off = true,
    .scan_timer = "Seek_Scan_Main",
    .seek_button = "Seek_Home_Main",
    .seek_monitor = "Position_Monitor",
    .seek_filter = &controller::main_seek_filter,
    .seek_velocity = 16384 * 10,
    .seek_filter_into_variables = false,
    .open_port_only_if_closed = false,
};

// The polish axis (chip 1): trips past 1000 counts; no stroke limit, no dither,
// no abrasive; its end by a trip switches only its own motor off. It seeks at
// 10 counts per sample and writes its seek filter into its PID settings before
// loading it; its finish opens the switch port only if it is closed.
inline constexpr AxisDescription polish_axis_description{
    .chip = 1,
    .axis = Axis::Polish,
    .error_limit = 1000,
    .stroke_timer = "Run_Stroke_Polish",
    .run_button = "Run_Polish",
    .error_readout = "Polish_Error",
    .position_readout = "RP_Polish",
    .counts_strokes = false,
    .dither_flag = nullptr,
    .doses_abrasive = false,
    .end_switches_outputs_off = false,
    .scan_timer = "Seek_Scan_Polish",
    .seek_button = "Seek_Home_Polish",
    .seek_monitor = {},
    .seek_filter = &controller::polish_seek_filter,
    .seek_velocity = 65536 * 10,
    .seek_filter_into_variables = true,
    .open_port_only_if_closed = true,
};

static_assert(main_axis_description.chip == hardware::chip_of(main_axis_description.axis));
static_assert(polish_axis_description.chip == hardware::chip_of(polish_axis_description.axis));

}  // namespace machine
