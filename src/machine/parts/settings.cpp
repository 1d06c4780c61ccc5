#include "machine/parts/settings.h"

#include <cmath>
#include <string>

#include "machine/state/job_settings.h"
#include "machine/window_model/readouts.h"

namespace machine {

void Settings::Default_Traj_Click() {
    put_default_trajectory(state_);
    ++defaults_runs_;
    show_and_load();
}

void Settings::show_and_load() {
    Update_Trajectory_Captions();
    Update_PID_Filter_Captions();
    for (Byte chip : {Byte{0}, Byte{1}}) {
        loads_.load_own_filter(chip);
        loads_.load_own_trajectory(chip);
    }
}

// Main-axis values in inches: 24000 counts per inch and a 512 us sample, cut to
// one decimal by the floor; the arithmetic order matters for the last digit.
std::string readout_text(std::string_view variable, long long value) {
    const auto v = static_cast<Long>(value);
    if (variable == "Acceleration_Main") return Number_Text(std::floor(v / 41.2) / 10) + " in/sec^2";
    if (variable == "Velocity_Main") return Number_Text(std::floor(v / 65536.0 / 512 / 2400 * 1000000) / 10) + " in/sec   ";
    if (variable == "Position_Main") return Number_Text(std::floor(v / 2400.0) / 10) + " inch      ";
    if (variable == "Application_Interval") return Number_Text(v / 1000.0);
    return {};
}

void Settings::Update_Trajectory_Captions() {
    const State& s = state_;
    caption("Acceleration_Main_Readout", readout_text("Acceleration_Main", s.main_axis().Acceleration));
    caption("Velocity_Main_Readout", readout_text("Velocity_Main", s.main_axis().Velocity));
    caption("Position_Main_Readout", readout_text("Position_Main", s.main_axis().Position));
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
        show_application_time();
        break;
    }
}

void Settings::show_application_time() {
    caption("Application_Time", readout_text("Application_Interval", state_.Application_Interval));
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
