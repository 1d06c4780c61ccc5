#include "machine/settings.h"

#include <array>
#include <cmath>
#include <string>

#include "controller/defaults.h"
#include "machine/readouts.h"

namespace machine {

void Settings::Default_Traj_Click() {
    using namespace controller;
    // Both arrays are indexed by chip just as state_.axes is, so main has to stay first and polish
    // second.
    const std::array<const Filter*, 2> filters{&main_filter, &polish_filter};
    const std::array<const Trajectory*, 2> trajectories{&main_trajectory, &polish_trajectory};
    for (std::size_t chip = 0; chip < state_.axes.size(); ++chip) {
        AxisState& s = state_.axes[chip];
        s.DClock = filters[chip]->interval;
        s.Proportional = filters[chip]->kp;
        s.Integral = filters[chip]->ki;
        s.Derivative = filters[chip]->kd;
        s.ILimit = filters[chip]->il;
        s.Acceleration = trajectories[chip]->acceleration;
        s.Velocity = trajectories[chip]->velocity;
        s.Position = trajectories[chip]->position;
    }
    Update_Trajectory_Captions();
    Update_PID_Filter_Captions();
    for (Byte chip : {Byte{0}, Byte{1}}) {
        // A load is given only the chip number, so the new values have to be in the state by now.
        // Chip 0 gets its filter and trajectory before chip 1 gets either.
        loads_.load_own_filter(chip);
        loads_.load_own_trajectory(chip);
    }
}

// Main-axis values in inches: 24000 counts per inch and a 512 us sample, cut to
// one decimal by the floor; the arithmetic order matters for the last digit.
void Settings::Update_Trajectory_Captions() {
    const State& s = state_;
    // The division gives tenths, the floor cuts the rest and the last division gives inches: 1000
    // / 41.2 is 24.27, so 24, shown as 2.4.
    const double acceleration = std::floor(s.main_axis().Acceleration / 41.2) / 10;
    const double velocity = std::floor(s.main_axis().Velocity / 65536.0 / 512 / 2400 * 1000000) / 10;
    // The floor goes down for negative targets too: 50000 counts give 20.83 and show 2, but -50000
    // give -20.83, then -21, and show -2.1.
    const double position = std::floor(s.main_axis().Position / 2400.0) / 10;
    caption("Acceleration_Main_Readout", Number_Text(acceleration) + " in/sec^2");
    caption("Velocity_Main_Readout", Number_Text(velocity) + " in/sec   ");
    caption("Position_Main_Readout", Number_Text(position) + " inch      ");
    caption("Acceleration_Polish_Readout", Number_Text(s.polish_axis().Acceleration));
    caption("Velocity_Polish_Readout", Number_Text(s.polish_axis().Velocity));
    caption("Position_Polish_Readout", Number_Text(s.polish_axis().Position));
    caption("Run_Duration_Readout", Number_Text(s.Run_Duration));
}

void Settings::step_click(const StepButton& b) {
    if (!press(state_, b)) return;
    switch (b.refresh) {
    case StepReadouts::Trajectory: Update_Trajectory_Captions(); break;
    case StepReadouts::Filter: Update_PID_Filter_Captions(); break;
    case StepReadouts::Run_Duration:
        caption("Run_Duration_Readout", Number_Text(state_.Run_Duration));
        events_.publish(StrokesPlanned{planned_strokes(state_)});
        break;
    case StepReadouts::Application_Time:
        caption("Application_Time", Number_Text(state_.Application_Interval / 1000.0));
        break;
    }
}

void Settings::Update_PID_Filter_Captions() {
    for (Byte chip : {Byte{0}, Byte{1}}) {
        const AxisState& s = state_.axes[chip];
        const std::string axis = chip == 0 ? "_Main" : "_Polish";
        const Window w = Window::PID_form;
        readouts_.show(w, "Derivative_Clock" + axis, Number_Text(s.DClock));
        readouts_.show(w, "Prop" + axis, Number_Text(s.Proportional));
        readouts_.show(w, "Int" + axis, Number_Text(s.Integral));
        readouts_.show(w, "Deriv" + axis, Number_Text(s.Derivative));
        readouts_.show(w, "Int_Limit" + axis, Number_Text(s.ILimit));
    }
}

}  // namespace machine
