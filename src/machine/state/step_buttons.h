#pragma once
// The arrow buttons of the operator window and the step buttons of the PID
// window, one row each: which variable a press edits, by how much, while which
// guard holds, and which readouts follow. A refused press changes nothing.
#include <span>
#include <string_view>

#include "machine/state/state.h"
#include "machine/window_model/window.h"

namespace machine {

enum class StepKind {
    Raise,            // adds the step while the value is below the limit
    Lower,            // subtracts the step while the value is above the limit
    Raise_Magnitude,  // moves away from 0 by the step while the magnitude is below the limit (0 goes negative)
    Lower_Magnitude,  // moves toward 0 by the step while the magnitude is above the limit
    Raise_Interval,   // adds the step if the result is still a timer interval
    Lower_Interval,   // subtracts the step if the result is still a timer interval
};

// The readouts a press that changed its value refreshes.
enum class StepReadouts { Trajectory, Filter, Run_Duration, Application_Time };

struct StepButton {
    Window window;
    std::string_view control;
    std::string_view handler;  // the click handler's own name
    std::string_view variable;  // the state variable edited, by its name
    StepKind kind;
    Long step;
    Long limit;
    StepReadouts refresh;
};

std::span<const StepButton> step_buttons();
const StepButton* step_button(Window w, std::string_view control);
// One press on `state`; true when the value changed.
bool press(State& state, const StepButton& b);

}  // namespace machine
