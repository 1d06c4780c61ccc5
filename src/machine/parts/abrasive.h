#pragma once
// The abrasive valve: by hand, and dosed by the application timer during a main
// run. It needs the valve output, its own flags and interval, where the main
// axis is, and the operator window's two abrasive buttons and timer.
#include "hardware/bus.h"
#include "machine/window_model/window_controls.h"
#include "machine/state/state.h"

namespace machine {

class Abrasive {
public:
    Abrasive(hardware::Bus& bus, State& state, WindowControls& window) : bus_(bus), state_(state), window_(window) {}

    void Apply_Abrasive_Click();
    void Apply_Abrasive_During_Run_Click();
    void Abrasive_Application_Timer();
    // The end of a passing main stroke tick: arms the application timer when wanted.
    void arm();

private:
    hardware::Bus& bus_;
    State& state_;
    WindowControls& window_;
};

}  // namespace machine
