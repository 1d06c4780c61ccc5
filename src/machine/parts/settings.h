#pragma once
// Settings editing: the default trajectory, the step buttons' presses and the
// readouts of the settings in the operator and PID windows. It needs the state,
// the chips' loads of each axis's own settings, the readouts, and the event
// stream (a new stroke limit changes a main run in progress).
#include "machine/parts/axis_commands.h"
#include "machine/events/events.h"
#include "machine/window_model/window_controls.h"
#include "machine/state/state.h"
#include "machine/state/step_buttons.h"

namespace machine {

class Settings {
public:
    Settings(State& state, AxisCommands& loads, Readouts& readouts, EventStream& events)
        : state_(state), loads_(loads), readouts_(readouts), events_(events) {}

    void Default_Traj_Click();
    // The settings now in the state shown in both windows and loaded into both chips,
    // as the default trajectory does it.
    void show_and_load();
    // How many times the default trajectory has run.
    unsigned defaults_runs() const { return defaults_runs_; }
    void Update_Trajectory_Captions();
    void show_application_time();
    void Update_PID_Filter_Captions();
    // One press of an arrow or PID step button.
    void step_click(const StepButton& b);

private:
    void caption(std::string_view control, const std::string& text) { readouts_.show(Window::Traj_form, control, text); }

    State& state_;
    AxisCommands& loads_;
    Readouts& readouts_;
    EventStream& events_;
    unsigned defaults_runs_ = 0;
};

// What a readout shows of a setting that the window gives in other units than the
// machine's own (the main axis in inches, the application time in seconds); empty for the others.
std::string readout_text(std::string_view variable, long long value);

}  // namespace machine
