#pragma once
// What the two axes differ in, one description each; their state is the
// Axis_State of the same chip. The code of runs and homing is shared and asks
// its axis's description wherever the axes part ways.
#include <cstdint>
#include <string_view>

#include "controller/defaults.h"
#include "machine/events.h"
#include "machine/state.h"

namespace machine {

struct Axis_Description {
    Byte chip;  // also the index of the axis's Axis_State
    Axis axis;
    // Stroke run.
    std::int64_t error_limit;  // counts of following error a run tick lets pass
    std::string_view stroke_timer;
    std::string_view run_button;
    std::string_view error_readout;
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
// the abrasive valve (main_run.cpp, abrasive.cpp), and its end switches the
// motor, valve and drive off. It seeks at 2.5 counts per sample with the seek
// filter sent to the chip only (its PID settings keep their values) and the
// position monitor on; its finish opens the switch port whatever its state.
inline constexpr Axis_Description main_axis_description{
    0, Axis::Main, 8000, "Run_Stroke_Main", "Run_Main", "Main_Error",
    "Seek_Scan_Main", "Seek_Home_Main", "Position_Monitor", &controller::main_seek_filter, 16384 * 10, false, false,
};

// The polish axis (chip 1): trips past 1000 counts; no stroke limit, no dither,
// no abrasive; its end switches only its own motor off (polish_run.cpp). It
// seeks at 10 counts per sample and writes its seek filter into its PID
// settings before loading it; its finish opens the switch port only if it is
// closed.
inline constexpr Axis_Description polish_axis_description{
    1, Axis::Polish, 1000, "Run_Stroke_Polish", "Run_Polish", "Polish_Error",
    "Seek_Scan_Polish", "Seek_Home_Polish", {}, &controller::polish_seek_filter, 65536 * 10, true, true,
};

}  // namespace machine
