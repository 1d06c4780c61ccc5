#pragma once
// The bench-test window: bus cycles, position reads, the index display and the
// self-test of the hexadecimal conversion. Every chip operation is on chip 0. It
// needs the bus, the chips and its own window.
#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/window_model/window_controls.h"

namespace machine {

class TestWindow {
public:
    TestWindow(hardware::Bus& bus, controller::Chips& chips, WindowControls& window, Readouts& readouts)
        : bus_(bus), chips_(chips), window_(window), readouts_(readouts) {}

    void DefineHome_Click() { chips_.Define_Home(0); }
    void SttAndTrack_click() { chips_.Stop_Smoothly(0); }
    void WRITEBUSTEST_Click();
    void READBUSTEST_Click();
    void DISPLAY_INDEX_Click();
    void Command1_Click();
    void RDRPtest_Click();
    void RDDPtest_Click();
    void Timer2_Timer();

private:
    hardware::Bus& bus_;
    controller::Chips& chips_;
    WindowControls& window_;
    Readouts& readouts_;
};

}  // namespace machine
