#include "machine/parts/test_window.h"

#include "hardware/self_test.h"
#include "machine/window_model/readouts.h"

namespace machine {

// Two bare write cycles on the port the select line holds at rest: no command.
void TestWindow::WRITEBUSTEST_Click() {
    bus_.Write_Bus_Byte(0, 0);
    bus_.Write_Bus_Byte(0, 255);
}

// Successive readings stand on one line.
void TestWindow::READBUSTEST_Click() { window_.print(plain_text(bus_.Read_Bus_Byte(0)), false); }

void TestWindow::RDRPtest_Click() { window_.print(plain_text(chips_.Read_Real_Position(0)), true); }

void TestWindow::RDDPtest_Click() { window_.print(plain_text(chips_.Read_Desired_Position(0)), true); }

void TestWindow::DISPLAY_INDEX_Click() {
    window_.print(plain_text(chips_.Read_Real_Position(0)), true);
    platform::Timer& t = window_.timer("Timer2");
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        window_.colour("DISPLAY_INDEX", Colour::Red);
        chips_.Start_Trajectory(0);
    } else {
        window_.colour("DISPLAY_INDEX", Colour::Face);
    }
}

void TestWindow::Timer2_Timer() {
    chips_.Set_Index_Position(0);
    readouts_.show(Window::xtestform, "Label8", plain_text(chips_.Read_Index_Position(0)));
}

// Every 24-bit value written as eight hex digits must read back unchanged; the
// first mismatch is reported and ends the test.
void TestWindow::Command1_Click() {
    if (const auto m = hardware::conversion_self_test())
        window_.print("error= " + plain_text(m->i) + " " + plain_text(m->j) + " " + plain_text(m->d), true);
    window_.print("done", true);
}

}  // namespace machine
