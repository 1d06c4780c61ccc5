#include <algorithm>
#include <cstdlib>

#include "controller/commands.h"
#include "hardware/ports.h"

namespace controller {

namespace st = hardware::status;

namespace {

// The two status bytes a chip shows right after a good reset.
bool properly_reset(Byte status) { return status == 0xC4 || status == 0x84; }

}  // namespace

Chips::Chips(hardware::Bus& bus) : bus_(bus) {}

// A command byte and its first data word, high byte first behind a busy wait.
void Chips::command_with_word(Byte chip, Byte code, unsigned word) {
    bus_.Write_Command(chip, code);
    bus_.Write_Data_Word(chip, static_cast<Long>(word));
}

void Chips::Reset_Controllers(const std::function<void(Byte chip, const std::string& caption)>& show) {
    bus_.Write_Control_Port(static_cast<Byte>(bus_.Control_Byte & ~hardware::line::Reset));
    bus_.Write_Control_Port(static_cast<Byte>(bus_.Control_Byte | hardware::line::Reset));
    bus_.Delay(1000000);
    // A chip still busy with its last data word is not a chip that failed its
    // reset: at start-up chip 1 is read right after its trajectory load, so the
    // check waits (bounded) for a status that is not busy.
    for (Byte chip = 0; chip < 2; ++chip) {
        Status_Byte = bus_.Wait_Until_Ready(chip);
        show(chip, properly_reset(Status_Byte) ? Status_Text(Status_Byte) : std::string("not reset"));
    }
}

bool Chips::Trajectory_Complete(Byte chip) { return (bus_.Read_Status(chip) & st::Trajectory_Complete) != 0; }

void Chips::Start_Trajectory(Byte chip) { bus_.Write_Command(chip, code::STT); }

void Chips::Stop_Smoothly(Byte chip) {
    command_with_word(chip, code::LTRJ, trajectory::Stop_Smoothly);
    Start_Trajectory(chip);
}

// The wait for the stop is bounded so that a chip that never completes cannot
// freeze the program; the bound is long enough for the slowest real stop.
void Chips::Motor_Off(Byte chip) {
    Stop_Smoothly(0);
    Stop_Smoothly(1);
    platform::Clock& clock = bus_.clock();
    const platform::Duration start = clock.now();
    const platform::Duration bound = stop_bound(chip);
    while (!Trajectory_Complete(chip)) {
        if (!bus_.health(chip).responding) break;
        if (clock.now() - start >= bound) {
            ++bus_.health(chip).trajectory_timeouts;
            break;
        }
    }
    command_with_word(chip, code::LTRJ, trajectory::Motor_Off);
    Start_Trajectory(chip);
}

platform::Duration Chips::stop_bound(Byte chip) const {
    const Profile& p = loaded_[chip & 1];
    const std::int64_t samples = p.max_velocity / p.min_acceleration + (p.max_velocity % p.min_acceleration != 0);
    return stop_safety_factor * samples * sample_period + stop_margin;
}

void Chips::Load_Trajectory(Byte chip, Long acceleration, Long velocity, Long position) {
    Profile& p = loaded_[chip & 1];
    p.max_velocity = std::max<std::int64_t>(p.max_velocity, std::llabs(velocity));
    p.min_acceleration = std::min<std::int64_t>(p.min_acceleration, std::max<std::int64_t>(std::llabs(acceleration), 1));

    command_with_word(chip, code::LTRJ, trajectory::Absolute_Load);
    bus_.Split_Long(acceleration);
    bus_.Write_Data_Long(chip);
    bus_.Split_Long(velocity);
    bus_.Write_Data_Long(chip);
    bus_.Split_Long(position);
    bus_.Write_Data_Long(chip);
}

void Chips::Load_Filter(Byte chip, Byte interval, Long kp, Long ki, Long kd, Long il) {
    constexpr unsigned all_four_follow = 0x0F;  // kp, ki, kd, il
    command_with_word(chip, code::LFIL, unsigned{interval} << 8 | all_four_follow);
    bus_.Write_Data_Word(chip, kp);
    bus_.Write_Data_Word(chip, ki);
    bus_.Write_Data_Word(chip, kd);
    bus_.Write_Data_Word(chip, il);
    bus_.Wait_Until_Ready(chip);
    bus_.Write_Command(chip, code::UDF);
}

void Chips::Define_Home(Byte chip) { bus_.Write_Command(chip, code::DFH); }

void Chips::Reset_Interrupts(Byte chip, Byte mask) {
    command_with_word(chip, code::RSTI, mask);
}

void Chips::Set_Index_Position(Byte chip) { bus_.Write_Command(chip, code::SIP); }

Long Chips::Read_Real_Position(Byte chip) {
    bus_.Write_Command(chip, code::RDRP);
    return bus_.Read_Data_Long(chip);
}

Long Chips::Read_Index_Position(Byte chip) {
    bus_.Write_Command(chip, code::RDIP);
    return bus_.Read_Data_Long(chip);
}

Long Chips::Read_Desired_Position(Byte chip) {
    bus_.Write_Command(chip, code::RDDP);
    return bus_.Read_Data_Long(chip);
}

}  // namespace controller
