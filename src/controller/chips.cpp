#include "controller/chips.h"

#include <algorithm>
#include <cstdlib>

#include "hardware/hex.h"
#include "hardware/ports.h"

namespace controller {

namespace st = hardware::status;

namespace {

// A chip right after a good reset: motor off, trajectory complete, with or
// without the breakpoint flag, and nothing else.
bool properly_reset(Byte status) {
    constexpr Byte after_reset = st::Motor_Off | st::Trajectory_Complete;  // 0x84
    return status == after_reset || status == (after_reset | st::Breakpoint);  // or 0xC4
}

}  // namespace

Chips::Chips(hardware::Bus& bus) : bus_(bus) {}

// A command byte and its first data word, high byte first behind a busy wait.
void Chips::command_with_word(Byte chip, Byte code, unsigned word) {
    bus_.Write_Command(chip, code);
    bus_.Write_Data_Word(chip, static_cast<Long>(word));
}

void Chips::Reset_Controllers(const std::function<void(Byte chip, const std::string& caption)>& show) {
    bus_.Write_Control_Port(static_cast<Byte>(bus_.Control_Byte() & ~hardware::line::Reset));
    bus_.Write_Control_Port(static_cast<Byte>(bus_.Control_Byte() | hardware::line::Reset));
    bus_.Delay(1000000);
    motion_ = {};  // buffers cleared, nothing moving
    // The reset clears every latched flag of both chips.
    for (Byte chip = 0; chip < 2; ++chip) bus_.clear_command_error(chip);
    // A chip still busy with its last data word is not a chip that failed its
    // reset: at start-up chip 1 is read right after its trajectory load, so the
    // check waits (bounded) for a status that is not busy.
    for (Byte chip = 0; chip < 2; ++chip) {
        Status_Byte = bus_.Wait_Until_Ready(chip);
        show(chip, properly_reset(Status_Byte) ? Status_Text(Status_Byte) : std::string("not reset"));
    }
}

// A completion seen on a ready chip ends the move it last started (a busy chip
// may not have taken that start yet).
bool Chips::Trajectory_Complete(Byte chip) { return Read_Completion(chip).complete; }

Chips::Completion Chips::Read_Completion(Byte chip) {
    const Byte status = bus_.Read_Status(chip);
    const Completion c{(status & st::Trajectory_Complete) != 0, (status & st::Busy) != 0};
    if (c.trusted()) motion_[chip & 1].at_rest();
    return c;
}

void Chips::Motion::at_rest() {
    top_velocity = 0;
    braking = std::numeric_limits<std::int64_t>::max();
}

void Chips::Start_Trajectory(Byte chip) {
    Motion& m = motion_[chip & 1];
    if (m.mode & trajectory::Motor_Off) {
        m.at_rest();
    } else {
        // A new move may start while the last one is still fast: keep the worst of both.
        if (!(m.mode & (trajectory::Stop_Smoothly | trajectory::Stop_Abruptly))) {
            m.started = m.loaded;
            m.top_velocity = std::max(m.top_velocity, m.loaded.velocity);
        }
        if (m.top_velocity > 0) m.braking = std::min(m.braking, m.loaded.acceleration);
    }
    m.mode = 0;
    bus_.Write_Command(chip, code::STT);
}

void Chips::Stop_Smoothly(Byte chip) {
    command_with_word(chip, code::LTRJ, trajectory::Stop_Smoothly);
    motion_[chip & 1].mode = trajectory::Stop_Smoothly;
    Start_Trajectory(chip);
}

// The wait for the stop is bounded so that a chip that never completes cannot
// freeze the program; the bound is long enough for the slowest stop the chip's
// profile allows.
void Chips::Motor_Off(Byte chip) {
    Stop_Smoothly(0);
    Stop_Smoothly(1);
    platform::Clock& clock = bus_.clock();
    const platform::Duration start = clock.now();
    const platform::Duration bound = stop_bound(chip);
    platform::Duration next_report = wait_report_period;
    while (!Trajectory_Complete(chip)) {
        if (!bus_.health(chip).responding) break;
        const platform::Duration waited = clock.now() - start;
        if (waited >= bound) {
            bus_.count_trajectory_timeout(chip);
            break;
        }
        if (on_stop_wait && waited >= next_report) {
            on_stop_wait(chip, waited);
            next_report = waited + wait_report_period;
        }
    }
    command_with_word(chip, code::LTRJ, trajectory::Motor_Off);
    motion_[chip & 1].mode = trajectory::Motor_Off;
    Start_Trajectory(chip);
}

platform::Duration Chips::stop_bound(Byte chip) const {
    const Motion& m = motion_[chip & 1];
    if (m.top_velocity == 0) return stop_margin;
    const std::int64_t a = std::min(m.braking, m.loaded.acceleration);
    const std::int64_t samples = m.top_velocity / a + (m.top_velocity % a != 0);
    return stop_safety_factor * samples * sample_period + stop_margin;
}

void Chips::Load_Trajectory(Byte chip, Long acceleration, Long velocity, Long position) {
    Motion& m = motion_[chip & 1];
    m.loaded = {std::max<std::int64_t>(std::llabs(acceleration), 1), std::llabs(velocity), position};
    m.buffer = {acceleration, velocity, position};
    m.mode = 0;

    command_with_word(chip, code::LTRJ, trajectory::Absolute_Load);
    bus_.Split_Long(acceleration);
    bus_.Write_Data_Long(chip);
    bus_.Split_Long(velocity);
    bus_.Write_Data_Long(chip);
    bus_.Split_Long(position);
    bus_.Write_Data_Long(chip);
}

void Chips::Load_Filter(Byte chip, Byte interval, Long kp, Long ki, Long kd, Long il) {
    motion_[chip & 1].filter = {interval, kp, ki, kd, il};
    command_with_word(chip, code::LFIL, unsigned{interval} << 8 | filter::All_Follow);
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
    if (!(mask & st::Command_Error)) bus_.clear_command_error(chip);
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

std::string Status_Text(Byte status) {
    std::string text;
    if (status >= 0x10) text += hardware::hex_digits[status >> 4];
    text += hardware::hex_digits[status & 0xF];
    return text;
}

}  // namespace controller
