#include "hardware/bus.h"

#include <stdexcept>

#include "hardware/ports.h"

namespace hardware {

Bus::Bus(Port& port, platform::Clock& clock)
    : port_(port), clock_(clock), virtual_clock_(dynamic_cast<platform::VirtualClock*>(&clock)) {}

void Bus::refuse_sealed(const char* what) { throw std::logic_error(what); }

void Bus::out_attended(std::uint16_t address, Byte value) {
    if (seals_ > 0) refuse_sealed("port write while the bus is sealed");
    port_.Out32(address, value);
    const Byte before = control_written_;
    if (address == Data_Port) data_written_ = value;
    if (address == Control_Port) control_written_ = value;
    if (watcher_ && (address == Aux_Port || watched())) watcher_({true, address, value});
    if (decoder_ && (address == Control_Port ? BusDecoder::makes_event(before, value) : address == Aux_Port))
        decode_write(address, value, before);
    see_to_attention();
}

Byte Bus::in_attended(std::uint16_t address) {
    if (seals_ > 0) refuse_sealed("port read while the bus is sealed");
    const Byte value = port_.Inp32(address);
    if (watcher_ && watched()) watcher_({false, address, value});
    if (decoder_ && address == Data_Port) decoder_->data_read(control_written_, value);
    see_to_attention();
    return value;
}

void Bus::Start_Values() {
    control_byte_ = 255;
    rotary_drive_flag_ = False;
}

void Bus::clear_command_error(Byte chip) {
    touch_health();
    health_[chip & 1].command_error = false;
}

void Bus::count_trajectory_timeout(Byte chip) {
    touch_health();
    ++health_[chip & 1].trajectory_timeouts;
}

void Bus::Init_Ports() {
    out(Bus_Mode_Port, Bus_Mode_Word);
    out(Data_Port, 0xFF);
    out(Control_Port, 0xFF);
    aux_output_byte_ = aux::Rotary_Drive;  // valve closed, drive off
    out(Aux_Mode_Port, Aux_Mode_Word);
    out(Aux_Port, aux_output_byte_);
}

void Bus::drive_word(Byte mask, std::string_view word, std::string_view low, std::string_view high) {
    if (word == low) control_byte_ = static_cast<Byte>(control_byte_ & ~mask);
    if (word == high) control_byte_ = static_cast<Byte>(control_byte_ | mask);
    out(Control_Port, control_byte_);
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
    out(Data_Port, value);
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
    const Byte value = in(Data_Port);
    drive(line::Read_Strobe, true);
    drive(line::chip_select(chip), true);
    return value;
}

Byte Bus::Read_Status(Byte chip) {
    const platform::Duration asked = now();
    drive(line::Port_Select, false);  // command port
    const Byte value = Read_Bus_Byte(chip);
    drive(line::Port_Select, true);  // data port
    note_busy(chip, (value & status::Busy) != 0, asked);
    ChipHealth& h = health_[chip & 1];
    // All ones is the pulled-up bus of an absent card, not a chip's report.
    if ((value & status::Command_Error) && value != 0xFF && !h.command_error) {
        touch_health();
        h.command_error = true;
    }
    return value;
}

// A chip seen busy on every status read for busy_bound is not responding,
// whether a busy wait was asking or a single read (a healthy chip is busy for
// at most 100 us, and every command waits for it to be ready first).
void Bus::note_busy(Byte chip, bool busy, platform::Duration asked) {
    ChipHealth& h = health_[chip & 1];
    std::optional<platform::Duration>& since = busy_since_[chip & 1];
    if (!busy) {
        since.reset();
        if (!h.responding) {
            touch_health();
            h.responding = true;
        }
        return;
    }
    if (!since) since = asked;
    if (h.responding && now() - *since >= busy_bound) {
        touch_health();
        h.responding = false;
        ++h.busy_timeouts;
    }
}

// Bounded so that an absent card or a chip stuck busy cannot freeze the program:
// the first wait on such a chip gives up after busy_bound, and later ones right
// after their one status read until the chip is seen ready again.
Byte Bus::Wait_Until_Ready(Byte chip) {
    Byte s;
    while ((s = Read_Status(chip)) & status::Busy)
        if (!health_[chip & 1].responding) return s;
    return s;
}

void Bus::Write_Command(Byte chip, Byte code) {
    Wait_Until_Ready(chip);
    drive(line::Port_Select, false);
    Write_Bus_Byte(chip, code);
    drive(line::Port_Select, true);
}

void Bus::Write_Control_Port(Byte value) { out(Control_Port, value); }

// Each switch changes its own bit of the image only, so opening the valve leaves
// the rotary drive as it is and the next drive switch leaves the valve as it is.
void Bus::Set_Abrasive(std::string_view word) {
    if (word == "on")
        aux_output_byte_ = static_cast<Byte>(aux_output_byte_ | aux::Abrasive_Valve);
    else
        aux_output_byte_ = static_cast<Byte>(aux_output_byte_ & ~aux::Abrasive_Valve);
    out(Aux_Port, aux_output_byte_);
}

void Bus::Set_Rotary_Drive(std::string_view word) {
    if (word == "on") {
        aux_output_byte_ = static_cast<Byte>(aux_output_byte_ & ~aux::Rotary_Drive);
        rotary_drive_flag_ = True;
    } else {
        aux_output_byte_ = static_cast<Byte>(aux_output_byte_ | aux::Rotary_Drive);
        rotary_drive_flag_ = False;
    }
    out(Aux_Port, aux_output_byte_);
}

}  // namespace hardware
