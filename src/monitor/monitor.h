#pragma once
// Everything the monitor window shows, gathered without a display and without
// a bus access of its own: the following error and positions of both axes over
// time, the bus list, the machine's picture and the main run's progress. On the
// simulated card the signals come from the model at every sample; on the real
// card from the positions the program reads anyway. Everything but the model's
// samples comes from the machine's event stream.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "controller/bus_lines.h"
#include "hardware/bus.h"
#include "machine/events.h"
#include "machine/machine.h"
#include "monitor/bus_log.h"
#include "monitor/extremes.h"
#include "monitor/runs.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace monitor {

using hardware::Byte;

// The monitor window's object name, as scripts name it.
inline constexpr std::string_view window_name = "Monitor_form";

inline constexpr std::size_t axis_count = 2;  // main (chip 0), polish (chip 1)
inline constexpr std::array<std::int64_t, axis_count> error_limits{8000, 1000};

struct AxisSignals {
    Extremes error;  // real - desired, counts
    Extremes desired;
    Extremes real;
};

struct AxisPicture {
    double real = 0;                       // the carriage, in counts of the real position
    std::optional<double> home_mark;       // where the home switch sits, when known
    std::optional<bool> switch_made;
    std::int64_t stroke_end = 0;           // a run strokes between -stroke_end and +stroke_end
    std::optional<std::int32_t> target;    // the position last loaded
    std::optional<bool> motor_on;
    bool operator==(const AxisPicture&) const = default;
};

struct MachinePicture {
    std::array<AxisPicture, axis_count> axes;
    bool valve_open = false;
    bool rotary_on = false;
    bool operator==(const MachinePicture&) const = default;
};

class Monitor {
public:
    // `card` is the simulated card, or nullptr for the real one.
    Monitor(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card);
    ~Monitor();
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;

    // Adds the current values at the current time (the model skips idle stretches
    // without reporting them); the view calls it before it draws.
    void catch_up();

    const AxisSignals& axis(std::size_t i) const { return signals_[i]; }
    const BusLog& bus_log() const { return log_; }
    const Runs& runs() const { return runs_; }
    MachinePicture picture();
    platform::Duration now() const { return clock_.now(); }
    // When the whole-run view begins: the start of the last main run, else the first sample.
    platform::Duration run_start() const;
    // The main run's progress while one is going.
    std::optional<machine::RunProgress> run_progress() const;
    // The same in words, or how the last run ended; empty before the first run.
    std::string run_words() const;

private:
    void event(const machine::Event& e);
    void line(const controller::BusLine& l);
    void add(std::size_t axis, platform::Duration t, std::int64_t desired, std::int64_t real);
    void samples(std::span<const simulator::Card::Sample> s);

    machine::Machine& machine_;
    hardware::Bus& bus_;
    platform::Clock& clock_;
    simulator::Card* card_;
    std::array<AxisSignals, axis_count> signals_;
    BusLog log_;
    controller::BusReader reader_;
    std::array<unsigned, axis_count> busy_timeouts_{};
    platform::Duration line_time_{};
    // What the program last read and wrote, per chip (the real card's picture).
    struct Seen {
        std::optional<std::int32_t> real;
        std::optional<std::int32_t> target;
        std::optional<Byte> status;
    };
    std::array<Seen, axis_count> seen_;
    machine::Subscription subscription_;
    Runs runs_;
};

}  // namespace monitor
