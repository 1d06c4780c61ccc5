// The bench-test window: bus cycles, position reads, the index display and the
// self-test of the hexadecimal conversion. Every chip operation is on chip 0.
#include "hardware/self_test.h"
#include "machine/impl.h"
#include "machine/readouts.h"

namespace machine {

void Machine::Impl::DefineHome_Click() { chips.Define_Home(0); }

void Machine::Impl::SttAndTrack_click() { chips.Stop_Smoothly(0); }

// Two bare write cycles on the port the select line holds at rest: no command.
void Machine::Impl::WRITEBUSTEST_Click() {
    bus.Write_Bus_Byte(0, 0);
    bus.Write_Bus_Byte(0, 255);
}

// Successive readings stand on one line.
void Machine::Impl::READBUSTEST_Click() {
    screens.print(Window::xtestform, Plain_Text(bus.Read_Bus_Byte(0)), false);
}

void Machine::Impl::RDRPtest_Click() {
    screens.print(Window::xtestform, Plain_Text(chips.Read_Real_Position(0)), true);
}

void Machine::Impl::RDDPtest_Click() {
    screens.print(Window::xtestform, Plain_Text(chips.Read_Desired_Position(0)), true);
}

void Machine::Impl::DISPLAY_INDEX_Click() {
    screens.print(Window::xtestform, Plain_Text(chips.Read_Real_Position(0)), true);
    platform::Timer& t = screens.timer(Window::xtestform, "Timer2");
    t.set_enabled(!t.enabled());
    if (t.enabled()) {
        screens.set_colour(Window::xtestform, "DISPLAY_INDEX", Colour::Red);
        chips.Start_Trajectory(0);
    } else {
        screens.set_colour(Window::xtestform, "DISPLAY_INDEX", Colour::Face);
    }
}

void Machine::Impl::Timer2_Timer() {
    chips.Set_Index_Position(0);
    screens.set_caption(Window::xtestform, "Label8", Plain_Text(chips.Read_Index_Position(0)));
}

// Every 24-bit value written as eight hex digits must read back unchanged; the
// first mismatch is reported and ends the test.
void Machine::Impl::Command1_Click() {
    if (const auto m = hardware::conversion_self_test())
        screens.print(Window::xtestform, "error= " + Plain_Text(m->i) + " " + Plain_Text(m->j) + " " + Plain_Text(m->d),
                      true);
    screens.print(Window::xtestform, "done", true);
}

}  // namespace machine
