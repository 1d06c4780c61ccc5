#include "hardware/bus.h"

#include "hardware/ports.h"

namespace hardware {

Bus::Bus(Port& port, platform::Clock& clock) : port_(port), clock_(clock) {}

void Bus::Init_Ports() {
    port_.Out32(Bus_Mode_Port, Bus_Mode_Word);
    port_.Out32(Data_Port, 0xFF);
    port_.Out32(Control_Port, 0xFF);
    Aux_Output_Byte = aux::Rotary_Drive;  // valve closed, drive off
    port_.Out32(Aux_Mode_Port, Aux_Mode_Word);
    port_.Out32(Aux_Port, Aux_Output_Byte);
}

void Bus::drive(Byte mask, bool high) {
    Control_Byte = high ? static_cast<Byte>(Control_Byte | mask) : static_cast<Byte>(Control_Byte & ~mask);
    port_.Out32(Control_Port, Control_Byte);
}

void Bus::drive_word(Byte mask, std::string_view word, std::string_view low, std::string_view high) {
    if (word == low) Control_Byte = static_cast<Byte>(Control_Byte & ~mask);
    if (word == high) Control_Byte = static_cast<Byte>(Control_Byte | mask);
    port_.Out32(Control_Port, Control_Byte);
}

void Bus::Set_Read_Line(std::string_view word) { drive_word(line::Read_Strobe, word, "low", "high"); }
void Bus::Set_Write_Line(std::string_view word) { drive_word(line::Write_Strobe, word, "low", "high"); }
void Bus::Select_Port(std::string_view word) { drive_word(line::Port_Select, word, "command", "data"); }
void Bus::Set_Chip_Select(Byte chip, std::string_view word) {
    drive_word(line::chip_select(chip), word, "low", "high");
}
void Bus::Set_Write_Enable(std::string_view word) { drive_word(line::Write_Enable, word, "low", "high"); }

void Bus::Pulse_Read_Latch() {
    drive(line::Read_Latch, false);
    Delay(100);
    drive(line::Read_Latch, true);
}

void Bus::Write_Bus_Byte(Byte chip, Byte value) {
    port_.Out32(Data_Port, value);
    drive(line::Write_Enable, false);
    drive(line::chip_select(chip), false);
    drive(line::Write_Strobe, false);
    drive(line::Write_Strobe, true);  // the chip takes the byte on this edge
    drive(line::chip_select(chip), true);
    drive(line::Write_Enable, true);
}

Byte Bus::Read_Bus_Byte(Byte chip) {
    drive(line::chip_select(chip), false);
    drive(line::Read_Strobe, false);
    Pulse_Read_Latch();
    const Byte value = port_.Inp32(Data_Port);
    drive(line::Read_Strobe, true);
    drive(line::chip_select(chip), true);
    return value;
}

Byte Bus::Read_Status(Byte chip) {
    drive(line::Port_Select, false);  // command port
    const Byte value = Read_Bus_Byte(chip);
    drive(line::Port_Select, true);  // data port
    if (!(value & status::Busy)) health(chip).responding = true;
    return value;
}

// Bounded so that an absent card or a chip stuck busy cannot freeze the program:
// the first wait on such a chip gives up after busy_bound, and later ones right
// after their one status read until the chip is seen ready again.
Byte Bus::Wait_Until_Ready(Byte chip) {
    const platform::Duration start = clock_.now();
    Byte s;
    while ((s = Read_Status(chip)) & status::Busy) {
        ChipHealth& h = health(chip);
        if (!h.responding) return s;
        if (clock_.now() - start >= busy_bound) {
            h.responding = false;
            ++h.busy_timeouts;
            return s;
        }
    }
    return s;
}

void Bus::Write_Command(Byte chip, Byte code) {
    Wait_Until_Ready(chip);
    drive(line::Port_Select, false);
    Write_Bus_Byte(chip, code);
    drive(line::Port_Select, true);
}

void Bus::Write_Control_Port(Byte value) { port_.Out32(Control_Port, value); }

// Each switch changes its own bit of the image only, so opening the valve leaves
// the rotary drive as it is and the next drive switch leaves the valve as it is.
void Bus::Set_Abrasive(std::string_view word) {
    if (word == "on")
        Aux_Output_Byte = static_cast<Byte>(Aux_Output_Byte | aux::Abrasive_Valve);
    else
        Aux_Output_Byte = static_cast<Byte>(Aux_Output_Byte & ~aux::Abrasive_Valve);
    port_.Out32(Aux_Port, Aux_Output_Byte);
}

void Bus::Set_Rotary_Drive(std::string_view word) {
    if (word == "on") {
        Aux_Output_Byte = static_cast<Byte>(Aux_Output_Byte & ~aux::Rotary_Drive);
        Rotary_Drive_Flag = True;
    } else {
        Aux_Output_Byte = static_cast<Byte>(Aux_Output_Byte | aux::Rotary_Drive);
        Rotary_Drive_Flag = False;
    }
    port_.Out32(Aux_Port, Aux_Output_Byte);
}

}  // namespace hardware
