#pragma once
#include <array>
#include <bitset>
#include <deque>
#include <functional>

#include "simulator/axis_plant.h"
#include "simulator/card.h"
#include "simulator/encoder.h"
#include "simulator/home_switch.h"
#include "simulator/motion_chip.h"
#include "simulator/parallel_port.h"
#include "simulator/serial_lines.h"

namespace simulator {

inline constexpr std::size_t fault_count = 16;

// One axis of the machine behind its chip.
struct MachineAxis {
    explicit MachineAxis(std::size_t index);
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
    // A port access: spends its time on the clock, then advance().
    Time access();
    // One sample of the axes not marked resting (their sample would change nothing but the
    // phase their chip's skip() advances); true when a home switch changed in it.
    bool step_sample(std::array<bool, 2> resting);
    // Axis i's encoder follows its load; the chip gets the count and any index pulse.
    void sense_encoder(std::size_t i);
    // What axis i's load feels of the chip's output: nothing with its drive lost.
    std::int16_t drive(std::size_t i, std::int16_t output) const;
    bool quiet() const;
    // Axis i's sample would change nothing.
    bool axis_quiet(std::size_t i) const;

    void write(std::uint16_t address, std::uint8_t value, Time now);
    std::uint8_t read(std::uint16_t address, Time now);
    void lines_changed(std::uint8_t after, Time now);
    std::uint8_t bus(std::uint8_t control, Time now) const;
    void aux_changed(Time now);
    std::uint8_t control_lines() const;

    bool has(Fault f) const { return faults[static_cast<std::size_t>(f)]; }
    // Brings the model up to `t`, a time no earlier than the clock's; with `to_edge`, only up
    // to the first switch edge on the way.
    void advance_until(Time t, bool to_edge = false);

    platform::Clock& clock;
    platform::VirtualClock* virtual_clock;  // the same clock where it is the virtual one: every port access asks it twice
    Time next_sample;
    ParallelPort bus_port;
    std::uint8_t lines = 0xFF;  // the control lines as port B last drove them
    ParallelPort aux_port;
    std::array<MotionChip, 2> chips;
    std::array<MachineAxis, 2> axes;
    std::bitset<fault_count> faults;
    bool skip_idle = true;
    std::function<void(const Card::Sample&)> watch;
    bool valve_open = false;
    bool rotary_on = false;
    Time valve_switched_at{};
    Time rotary_switched_at{};
    SerialPorts serial;
    // When each switch edge not yet read happened (both switches, in time order): edges_read
    // edges have been read, so the first entry is edge number edges_read + 1.
    std::deque<Time> unread_edges;
    std::uint64_t edges_read = 0;
    std::function<void()> port_written;  // told of every port write
};

}  // namespace simulator
