#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "hardware/axis.h"
#include "hardware/port.h"
#include "platform/clock.h"
#include "platform/modem_lines.h"
#include "simulator/machine_parameters.h"

namespace simulator {

using hardware::Axis;

// Faults the simulated card and machine can be told to show.
enum class Fault {
    Card_Absent,          // bus reads 0xFF, busy never clears
    Chip0_Stuck_Busy,
    Chip1_Stuck_Busy,
    Chip0_Never_Completes,  // trajectory complete never set
    Chip1_Never_Completes,
    Chip0_No_Reset,       // does not come out of reset
    Chip1_No_Reset,
    Main_Encoder_Lost,    // real position stops counting
    Polish_Encoder_Lost,
    Main_Switch_Stuck,    // home switch never changes
    Polish_Switch_Stuck,
    Serial_Missing,       // serial port 2 cannot be opened
    Main_Jammed,          // the carriage is held: the real position stops while the drive pushes
    Polish_Jammed,
    Main_Drive_Lost,      // the amplifier output has no effect: the axis coasts and stops by friction
    Polish_Drive_Lost,
};
struct FaultName {
    Fault fault;
    std::string_view name;  // as scripts and the README name it, e.g. "card-absent"
};
std::span<const FaultName> fault_names();
std::optional<Fault> fault_named(std::string_view name);

// The interface card and the machine behind it, advanced in whole 512 us samples
// from the injected clock whenever it is touched.
class Card final : public hardware::Port {
public:
    explicit Card(platform::Clock& clock, const MachineParameters& machine = machine_parameters);
    ~Card() override;

    void Out32(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t Inp32(std::uint16_t address) override;

    void set_fault(Fault fault, bool on);
    bool fault(Fault fault) const;

    // Pushes an axis by hand by `counts` (a disturbance of the load and encoder).
    void push(Axis axis, std::int32_t counts);

    // Outputs as the auxiliary port drives them, and when each last changed.
    bool valve_open();
    bool rotary_on();
    platform::Duration valve_switched_at();
    platform::Duration rotary_switched_at();

    // Probes for tests and benchmarks (they bring the model up to the clock first).
    std::int32_t real_position(Axis axis);
    std::int32_t desired_position(Axis axis);
    bool home_switch(Axis axis);
    // Where the load is on the machine: counts from its power-on place, whatever home the chip has.
    double machine_position(Axis axis);

    bool motor_on(Axis axis);
    // The machine this card simulates, as it was built.
    const AxisParameters& parameters(Axis axis) const;
    // The axis's drive and load become `p` (a model of the machine tried out); the load stays
    // where it is, as fast.
    void set_plant(Axis axis, const PlantParameters& p);
    // Where the home switch is, in counts of the axis's real position as the chip counts it now.
    double home_switch_place(Axis axis);
    // The samples the model has stepped the axis through so far (skipped idle ones not counted).
    std::int64_t samples_stepped(Axis axis);

    // Both axes at the end of a sample, main first.
    struct Sample {
        platform::Duration time;
        std::array<std::int32_t, 2> desired;
        std::array<std::int32_t, 2> real;
    };
    // Told of every sample the model steps through (a skipped idle stretch changes nothing
    // and is not reported), in time order and in batches, each before the model hands
    // control back to its caller, until unwatch_samples with the number returned.
    unsigned watch_samples(std::function<void(std::span<const Sample>)> watch);
    void unwatch_samples(unsigned watcher);

    // Becomes a copy of `other`'s card and machine as they are now (brought up to its clock):
    // ports, lines, chips, axes and faults. This card's clock must show the same time. What
    // watches either card, and the serial lines, stay as they were.
    void take_state_of(Card& other);

    // Serial port 2's modem lines: carrier detect = main switch, clear to send = polish switch.
    platform::ModemLinesFactory& serial();

    // Idle stretches are skipped (on by default); off only to check that skipping changes nothing.
    void skip_idle(bool on);
    // Every edge of each home switch so far (carrier detect = main, clear to send = polish).
    platform::LineCounts switch_edges();
    // The time of the first switch edge after those counted in `seen`, if one comes by
    // `horizon` (the model is brought up to it: no earlier than the clock, no later than
    // the next port access).
    std::optional<platform::Duration> next_switch_edge(platform::LineCounts seen, platform::Duration horizon);
    // `written` is told of every port write (empty: no longer).
    void on_port_write(std::function<void()> written);
    // Nothing moving, nothing settling: the model changes no more until the next port write.
    bool at_rest();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace simulator
