#include "machine/parts/manual.h"

namespace machine {

void ManualCommands::RST_INT_Click() {
    c_.chips.Reset_Interrupts(0, 0);
    c_.chips.Reset_Interrupts(1, 0);
    c_.bus.Delay(100000);
    Status_Click();
}

void ManualCommands::ResetButton_Click() {
    c_.chips.Reset_Controllers([this](hardware::Byte chip, const std::string& text) { show_reset_status(chip, text); });
}

void ManualCommands::Status_Click() {
    caption("Status_Main", controller::Status_Text(c_.bus.Read_Status(0)));
    caption("Status_Polish", controller::Status_Text(c_.bus.Read_Status(1)));
}

void ManualCommands::show_reset_status(hardware::Byte chip, const std::string& text) {
    const std::string_view readout = chip == 0 ? "Status_Main" : "Status_Polish";
    caption(readout, text);
    c_.repaint(readout);
}

void ManualCommands::Run_Rotary_Drive_Click() {
    if (hardware::toggled(c_.bus.Rotary_Drive_Flag()) == hardware::True) {
        c_.bus.Set_Rotary_Drive("on");
        c_.window.colour("Run_Rotary_Drive", Colour::Red);
    } else {
        c_.window.colour("Run_Rotary_Drive", Colour::Face);
        c_.bus.Set_Rotary_Drive("off");
    }
}

}  // namespace machine
