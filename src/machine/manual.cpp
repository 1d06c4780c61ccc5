// The operator window's chip-wide commands (interrupts, reset, status, stop) and the rotary drive.
#include "machine/impl.h"

namespace machine {

void Machine::Impl::RST_INT_Click() {
    chips.Reset_Interrupts(0, 0);
    chips.Reset_Interrupts(1, 0);
    bus.Delay(100000);
    Status_Click();
}

void Machine::Impl::ResetButton_Click() {
    chips.Reset_Controllers([this](Byte chip, const std::string& text) { show_reset_status(chip, text); });
}

void Machine::Impl::Status_Click() {
    caption("Status_Main", controller::Status_Text(bus.Read_Status(0)));
    caption("Status_Polish", controller::Status_Text(bus.Read_Status(1)));
}

// STOP and MOTOR POWER OFF differ only in what they do to each chip.
void Machine::Impl::stop_sequence(void (controller::Chips::*chip_operation)(Byte)) {
    runs_end(RunEndReason::Operator);
    timer("Run_Stroke_Main").set_enabled(false);
    colour("Run_Main", Colour::Face);
    (chips.*chip_operation)(0);
    timer("Run_Stroke_Polish").set_enabled(false);
    colour("Run_Polish", Colour::Face);
    (chips.*chip_operation)(1);
    colour("Run_Rotary_Drive", Colour::Face);
    bus.Set_Rotary_Drive("off");
}

void Machine::Impl::Stop_Click() { stop_sequence(&controller::Chips::Stop_Smoothly); }

void Machine::Impl::Power_Down_Click() { stop_sequence(&controller::Chips::Motor_Off); }

void Machine::Impl::Run_Rotary_Drive_Click() {
    bus.Rotary_Drive_Flag = hardware::toggled(bus.Rotary_Drive_Flag);
    if (bus.Rotary_Drive_Flag == True) {
        bus.Set_Rotary_Drive("on");
        colour("Run_Rotary_Drive", Colour::Red);
    } else {
        colour("Run_Rotary_Drive", Colour::Face);
        bus.Set_Rotary_Drive("off");
    }
}

}  // namespace machine
