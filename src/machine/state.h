#pragma once
// The machine state (one instance): every variable of the trajectory and filter
// settings, stroke targets, positions read back, flags and run counters, under
// their own names. Everything is zero (false) until the start-up sequence runs.
// The port images and the transfer buffer live in hardware::Bus, the reset
// check's status byte in controller::Chips: one instance of each.
#include "hardware/types.h"

namespace machine {

using hardware::Byte;
using hardware::False;
using hardware::Flag;
using hardware::Long;
using hardware::True;

struct State {
    // Trajectory settings (acceleration and velocity in the chips' units, positions in counts).
    Long Acceleration_Main = 0;
    Long Velocity_Main = 0;
    Long Position_Main = 0;
    Long Acceleration_Polish = 0;
    Long Velocity_Polish = 0;
    Long Position_Polish = 0;

    // The end of the stroke now being commanded by a run.
    Long Stroke_Target_Main = 0;
    Long Stroke_Target_Polish = 0;

    // Filter settings of chip 0 and chip 1.
    Byte DClock_Main = 0;
    Long Proportional_Main = 0;
    Long Integral_Main = 0;
    Long Derivative_Main = 0;
    Long ILimit_Main = 0;
    Byte DClock_Polish = 0;
    Long Proportional_Polish = 0;
    Long Integral_Polish = 0;
    Long Derivative_Polish = 0;
    Long ILimit_Polish = 0;

    // Positions last read back.
    Long Desired_Position_Main = 0;
    Long Real_Position_Main = 0;
    Long Desired_Position_Polish = 0;
    Long Real_Position_Polish = 0;
    Long Home_Position_Main = 0;
    Long Home_Position_Polish = 0;

    Flag Seek_Home_Main_Flag = False;
    Flag Home_Found_Main_Flag = False;
    Flag Return_Home_Main_Flag = False;
    Flag Run_Main_Flag = False;
    Flag Dither_Main_Flag = False;
    Flag Seek_Home_Polish_Flag = False;
    Flag Home_Found_Polish_Flag = False;
    Flag Return_Home_Polish_Flag = False;
    Flag Run_Polish_Flag = False;
    Flag Abrasive_During_Run_Flag = False;
    Flag Abrasive_Applied_Flag = False;

    Long Application_Interval = 0;  // ms
    Long Stroke_Counter = 0;
    Long Run_Duration = 0;  // strokes
};

}  // namespace machine
