#pragma once
#include <array>
#include <bitset>
#include <deque>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "simulator/axis_plant.h"
#include "simulator/card.h"
#include "simulator/encoder.h"
#include "simulator/home_switch.h"
#include "simulator/machine_parameters.h"
#include "simulator/motion_chip.h"
#include "simulator/parallel_port.h"
#include "simulator/serial_lines.h"

namespace simulator {

inline constexpr std::size_t fault_count = 16;

// One axis of the machine behind its chip.
struct MachineAxis {
    explicit MachineAxis(const AxisParameters& p);
    AxisParameters parameters;
    AxisPlant plant;
    Encoder encoder;
    HomeSwitch home_switch;
};

// The faults that act on one axis's samples.
struct AxisFaults {
    bool jammed;
    bool drive_lost;
    bool encoder_lost;
    bool switch_stuck;
};

// The card wired up: both parallel ports, the control lines, both chips and the
// machine, advanced sample by sample to the clock on every touch.
struct Card::Impl {
    using Time = platform::Duration;
    static constexpr Time sample_period = std::chrono::microseconds(512);
    static constexpr Time bus_access_time = std::chrono::microseconds(1);

    Impl(Card& card, platform::Clock& clock, const MachineParameters& machine);

    // Brings the model up to the clock's time in whole samples; returns that time.
    Time advance();
    // A port access: spends its time on the clock, then advance().
    Time access() {
        Time now;
        if (virtual_clock) {  // the same calls, bound at compile time
            virtual_clock->spend(bus_access_time);
            now = virtual_clock->now();
        } else {
            clock.spend(bus_access_time);
            now = clock.now();
        }
        // Most port accesses fall between two samples.
        if (next_sample <= now) advance_until(now);
        return now;
    }
    // One sample of the axes not marked resting (their sample would change nothing but the
    // phase their chip's skip() advances); true when a home switch changed in it.
    bool step_sample(std::array<bool, 2> resting);
    // Samples of axis i alone while the other rests, from next_sample until axis i is quiet,
    // past `now`, or (with `to_edge`) past its first switch edge; returns how many. Its state
    // is copied in and out, so that the loop keeps it in registers.
    std::int64_t step_alone(std::size_t i, Time now, bool to_edge, bool& edge);
    // Where the sample at `at` changed a home switch.
    void note_edge(Time at);
    AxisFaults axis_faults(std::size_t i) const;
    bool quiet() const;
    // Axis i's sample would change nothing.
    bool axis_quiet(std::size_t i) const { return axis_quiet(chips[i], axes[i], axis_faults(i)); }

    // One axis's sample, its chip first; true when its home switch changed.
    static bool step_axis(MotionChip& chip, MachineAxis& axis, AxisFaults f);
    static bool axis_quiet(const MotionChip& chip, const MachineAxis& axis, AxisFaults f);
    // The encoder follows its load; the chip gets the count and any index pulse.
    static void sense_encoder(MotionChip& chip, MachineAxis& axis, bool lost);

    void write(std::uint16_t address, std::uint8_t value, Time now);
    std::uint8_t read(std::uint16_t address, Time now);
    void lines_changed(std::uint8_t after, Time now);
    // A change that starts or ends a chip's strobe, or moves the reset or the read latch;
    // `was` and `is`: what the lines made of those before and after (see card.cpp).
    [[gnu::noinline]] void edges(std::uint8_t before, std::uint8_t after, std::uint8_t was, std::uint8_t is, Time now);
    // A control write where port B drives the lines, once its time is spent; the same where
    // samples are due first.
    void write_lines(std::uint8_t value, Time now);
    [[gnu::noinline]] void write_lines_late(std::uint8_t value, Time now);
    // Any other write, in full.
    [[gnu::noinline]] void out(std::uint16_t address, std::uint8_t value);
    // The reset line fell (the chips held) or rose (released).
    [[gnu::noinline]] void reset_changed(std::uint8_t after, Time now);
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
    std::uint8_t line_state = 0;  // what of them can make an edge (see card.cpp)
    ParallelPort aux_port;
    std::array<MotionChip, 2> chips;
    std::array<MachineAxis, 2> axes;
    std::bitset<fault_count> faults;
    std::array<std::int64_t, 2> stepped{};  // samples stepped per axis
    bool skip_idle = true;
    // Whether anyone watches the samples: asked at every sample.
    bool watch = false;
    std::vector<std::pair<unsigned, std::function<void(std::span<const Card::Sample>)>>> watchers;
    unsigned next_watcher = 1;
    // Samples not yet handed to `watch` (one call per sample would cost more than the sample).
    std::array<Card::Sample, 512> watched;
    std::size_t watched_count = 0;
    // Axis i's positions and the other's, stored into the sample's slot one by one: a sample
    // put together aside and copied whole is read back before its parts are stored, a stall
    // at every sample.
    void note_sample(Time t, std::size_t i, std::int32_t desired, std::int32_t real, std::int32_t other_desired,
                     std::int32_t other_real) {
        Card::Sample& slot = watched[watched_count];
        slot.time = t;
        slot.desired[i] = desired;
        slot.desired[1 - i] = other_desired;
        slot.real[i] = real;
        slot.real[1 - i] = other_real;
        if (++watched_count == watched.size()) hand_on_samples();
    }
    void hand_on_samples() {
        if (watched_count == 0) return;
        // A watcher may stop watching (or another begin) while told: the list is walked by index.
        const std::span<const Card::Sample> batch(watched.data(), watched_count);
        for (std::size_t i = 0; i < watchers.size(); ++i) watchers[i].second(batch);
        watched_count = 0;
    }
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
    // A control write needs no more than the time, the samples and the lines: on the virtual
    // clock, the card present, port B driving the lines and nobody told of writes.
    bool lines_direct = false;
    void see_to_direct();
};

}  // namespace simulator
