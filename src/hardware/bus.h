#pragma once
#include <array>
#include <string_view>

#include "hardware/port.h"
#include "hardware/types.h"
#include "platform/clock.h"

namespace hardware {

// What the program has seen go wrong with a chip, for the windows' status lines.
struct ChipHealth {
    bool responding = true;        // false after a busy wait gave up, until a status read finds it ready
    unsigned busy_timeouts = 0;    // busy waits that ran out their bound
    unsigned trajectory_timeouts = 0;  // Motor_Off waits for trajectory complete that gave up
};

// The card's bus: the port images, the line setters, bus cycles, status reads,
// the bounded busy wait, the delay loop, the auxiliary outputs and the word transfers.
class Bus {
public:
    // A busy wait gives up after this much time; a healthy chip is busy for at most 100 us.
    static constexpr platform::Duration busy_bound = std::chrono::milliseconds(10);
    // Nominal cost of one Delay iteration, spent on a virtual clock.
    static const platform::Duration delay_iteration;

    Bus(Port& port, platform::Clock& clock);

    Byte Control_Byte = 0xFF;
    Byte Aux_Output_Byte = 0;
    std::array<Byte, 4> Long_Bytes{};  // index 3 most significant
    Flag Rotary_Drive_Flag = False;

    void Init_Ports();
    void Set_Read_Line(std::string_view word);
    void Set_Write_Line(std::string_view word);
    void Select_Port(std::string_view word);
    void Set_Chip_Select(Byte chip, std::string_view word);
    void Pulse_Read_Latch();
    void Set_Write_Enable(std::string_view word);
    void Write_Bus_Byte(Byte chip, Byte value);
    Byte Read_Bus_Byte(Byte chip);
    Byte Read_Status(Byte chip);
    // Returns the last status read (not busy, unless the wait gave up).
    Byte Wait_Until_Ready(Byte chip);
    void Write_Command(Byte chip, Byte code);
    void Delay(Long n);
    void Set_Abrasive(std::string_view word);
    void Set_Rotary_Drive(std::string_view word);

    void Write_Data_Word(Byte chip, Long value);
    void Split_Long(Long value);
    void Write_Data_Long(Byte chip);
    Long Read_Data_Long(Byte chip);

    // A direct write of the control port, bypassing the image (the reset pulse).
    void Write_Control_Port(Byte value);

    const ChipHealth& health(Byte chip) const { return health_[chip & 1]; }
    ChipHealth& health(Byte chip) { return health_[chip & 1]; }
    platform::Clock& clock() { return clock_; }
    Port& port() { return port_; }

private:
    Port& port_;
    platform::Clock& clock_;
    std::array<ChipHealth, 2> health_{};

    // One line change: the bit to its level in the image, then the image to the port.
    void drive(Byte mask, bool high);
    // A line setter: `low` clears the bit, `high` sets it, any other word leaves it;
    // the image is written in every case.
    void drive_word(Byte mask, std::string_view word, std::string_view low, std::string_view high);
};

}  // namespace hardware
