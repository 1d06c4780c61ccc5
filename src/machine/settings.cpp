// The default trajectory, the operator window's readouts and its editing buttons.
#include <cmath>
#include <cstdlib>

#include "machine/impl.h"
#include "machine/readouts.h"
#include "machine/steps.h"

namespace machine {

void Machine::Impl::Default_Traj_Click() {
    State& s = state;
    s.DClock_Main = 25;
    s.Proportional_Main = 20;
    s.Integral_Main = 4;
    s.Derivative_Main = 30;
    s.ILimit_Main = 2000;
    s.DClock_Polish = 25;
    s.Proportional_Polish = 4;
    s.Integral_Polish = 0;
    s.Derivative_Polish = 1;
    s.ILimit_Polish = 10;
    s.Acceleration_Main = 300;
    s.Velocity_Main = 1000000;
    s.Position_Main = 55000;
    s.Acceleration_Polish = 200;
    s.Velocity_Polish = 65536 * 4;
    s.Position_Polish = 100000;
    Update_Trajectory_Captions();
    Update_PID_Filter_Captions();
    chips.Load_Filter(0, s.DClock_Main, s.Proportional_Main, s.Integral_Main, s.Derivative_Main, s.ILimit_Main);
    chips.Load_Trajectory(0, s.Acceleration_Main, s.Velocity_Main, s.Position_Main);
    chips.Load_Filter(1, s.DClock_Polish, s.Proportional_Polish, s.Integral_Polish, s.Derivative_Polish,
                      s.ILimit_Polish);
    chips.Load_Trajectory(1, s.Acceleration_Polish, s.Velocity_Polish, s.Position_Polish);
}

// Main-axis values in inches: 24000 counts per inch and a 512 us sample, cut to
// one decimal by the floor; the arithmetic order matters for the last digit.
void Machine::Impl::Update_Trajectory_Captions() {
    const State& s = state;
    const double acceleration = std::floor(s.Acceleration_Main / 41.2) / 10;
    const double velocity = std::floor(s.Velocity_Main / 65536.0 / 512 / 2400 * 1000000) / 10;
    const double position = std::floor(s.Position_Main / 2400.0) / 10;
    caption("Acceleration_Main_Readout", Number_Text(acceleration) + " in/sec^2");
    caption("Velocity_Main_Readout", Number_Text(velocity) + " in/sec   ");
    caption("Position_Main_Readout", Number_Text(position) + " inch      ");
    caption("Acceleration_Polish_Readout", Number_Text(s.Acceleration_Polish));
    caption("Velocity_Polish_Readout", Number_Text(s.Velocity_Polish));
    caption("Position_Polish_Readout", Number_Text(s.Position_Polish));
    caption("Run_Duration_Readout", Number_Text(s.Run_Duration));
}

void Machine::Impl::Increment_Acceleration_Main_Click() {
    if (raise(state.Acceleration_Main, 4000, 50)) Update_Trajectory_Captions();
}

void Machine::Impl::Decrement_Acceleration_Main_Click() {
    if (lower(state.Acceleration_Main, 50, 50)) Update_Trajectory_Captions();
}

void Machine::Impl::Increment_Velocity_Main_Click() {
    if (raise(state.Velocity_Main, 100000000, 100000)) Update_Trajectory_Captions();
}

void Machine::Impl::Decrement_Velocity_Main_Click() {
    if (lower(state.Velocity_Main, 1, 100000)) Update_Trajectory_Captions();
}

// The main target is edited on its magnitude, keeping its sign.
void Machine::Impl::Position_Increment_Main_Click() {
    Long& p = state.Position_Main;
    if (std::abs(p) < 500000) {
        p = p > 0 ? p + 2400 : p - 2400;
        Update_Trajectory_Captions();
    }
}

void Machine::Impl::Position_Decrement_Main_Click() {
    Long& p = state.Position_Main;
    if (std::abs(p) > 5000) {
        p = p > 0 ? p - 2400 : p + 2400;
        Update_Trajectory_Captions();
    }
}

void Machine::Impl::Increment_Acceleration_Polish_Click() {
    if (raise(state.Acceleration_Polish, 4000, 50)) Update_Trajectory_Captions();
}

void Machine::Impl::Decrement_Acceleration_Polish_Click() {
    if (lower(state.Acceleration_Polish, 50, 50)) Update_Trajectory_Captions();
}

void Machine::Impl::Increment_Velocity_Polish_Click() {
    if (raise(state.Velocity_Polish, 100000000, 10000)) Update_Trajectory_Captions();
}

void Machine::Impl::Decrement_Velocity_Polish_Click() {
    if (lower(state.Velocity_Polish, 1, 10000)) Update_Trajectory_Captions();
}

// The polish target is edited on its signed value.
void Machine::Impl::Increment_Position_Polish_Click() {
    if (raise(state.Position_Polish, 500000, 2400)) Update_Trajectory_Captions();
}

void Machine::Impl::Decrement_Position_Polish_Click() {
    if (lower(state.Position_Polish, 5000, 2400)) Update_Trajectory_Captions();
}

void Machine::Impl::Increment_Runtime_Click() {
    if (raise(state.Run_Duration, 10000, 100))
        caption("Run_Duration_Readout", Number_Text(state.Run_Duration));
}

void Machine::Impl::Decrement_Runtime_Click() {
    if (lower(state.Run_Duration, 100, 100))
        caption("Run_Duration_Readout", Number_Text(state.Run_Duration));
}

}  // namespace machine
