// The operator window's chip-wide commands (interrupts, reset, status) and the rotary drive.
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
