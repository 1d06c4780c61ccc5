#pragma once
#include <array>
#include <bitset>

#include "simulator/axis_plant.h"
#include "simulator/card.h"
#include "simulator/encoder.h"
#include "simulator/home_switch.h"
#include "simulator/motion_chip.h"
#include "simulator/parallel_port.h"
#include "simulator/serial_lines.h"

namespace simulator {

inline constexpr std::size_t fault_count = 12;

// One axis of the machine behind its chip.
struct MachineAxis {
    explicit MachineAxis(int index);
    AxisPlant plant;
    Encoder encoder;
    HomeSwitch home_switch;
};

// The card wired up: both parallel ports, the control lines, both chips and the
// machine, advanced sample by sample to the clock on every touch.
struct Card::Impl {
    using Time = platform::Duration;
    static constexpr Time sample_period = std::chrono::microseconds(512);
    static constexpr Time bus_access_time = std::chrono::microseconds(1);

    Impl(Card& card, platform::Clock& clock);

    // Brings the model up to the clock's time in whole samples; returns that time.
    Time advance();
    void step_sample();
    // Axis i's encoder follows its load; the chip gets the count and any index pulse.
    void sense_encoder(std::size_t i);
    bool quiet() const;

    void write(std::uint16_t address, std::uint8_t value, Time now);
    std::uint8_t read(std::uint16_t address, Time now);
    void lines_changed(std::uint8_t after, Time now);
    std::uint8_t bus(std::uint8_t lines, Time now) const;
    void aux_changed(Time now);
    std::uint8_t control_lines() const;

    bool has(Fault f) const { return faults[static_cast<std::size_t>(f)]; }

    platform::Clock& clock;
    Time next_sample;
    ParallelPort bus_port;
    std::uint8_t lines = 0xFF;  // the control lines as port B last drove them
    ParallelPort aux_port;
    std::array<MotionChip, 2> chips;
    std::array<MachineAxis, 2> axes;
    std::bitset<fault_count> faults;
    bool skip_idle = true;
    bool valve_open = false;
    bool rotary_on = false;
    Time valve_switched_at{};
    Time rotary_switched_at{};
    SerialPorts serial;
};

}  // namespace simulator
