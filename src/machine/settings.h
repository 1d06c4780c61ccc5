#pragma once
// Settings editing: the default trajectory, the step buttons' presses and the
// readouts of the settings in the operator and PID windows. It needs the state,
// the chips' loads of each axis's own settings, the readouts, and the event
// stream (a new stroke limit changes a main run in progress).
#include "machine/axis_commands.h"
#include "machine/events.h"
#include "machine/window_controls.h"
#include "machine/state.h"
#include "machine/step_buttons.h"

namespace machine {

class Settings {
public:
    Settings(State& state, AxisCommands& loads, Readouts& readouts, EventStream& events)
        : state_(state), loads_(loads), readouts_(readouts), events_(events) {}

    void Default_Traj_Click();
    void Update_Trajectory_Captions();
    void Update_PID_Filter_Captions();
    // One press of an arrow or PID step button.
    void step_click(const StepButton& b);

private:
    void caption(std::string_view control, const std::string& text) { readouts_.show(Window::Traj_form, control, text); }

    State& state_;
    AxisCommands& loads_;
    Readouts& readouts_;
    EventStream& events_;
};

}  // namespace machine
