#pragma once
// Everything the monitor window shows, gathered without a display and without
// a bus access of its own: the following error and positions of both axes over
// time, the bus list, the machine's picture and the main run's progress. The
// signals come from a signal source (the model's samples on the simulated card,
// the positions the program reads on the real one); everything else comes from
// the machine's event stream.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "controller/bus_lines.h"
#include "machine/events/events.h"
#include "machine/machine.h"
#include "monitor/bus_log.h"
#include "monitor/extremes.h"
#include "monitor/runs.h"
#include "monitor/picture.h"
#include "monitor/signal_source.h"
#include "platform/clock.h"

namespace monitor {

using hardware::Byte;

// The monitor window's object name, as scripts name it.
inline constexpr std::string_view window_name = "Monitor_form";

inline constexpr std::size_t axis_count = 2;  // main (chip 0), polish (chip 1)
// The axis's following-error limit, counts: where its plot draws the trip lines.
std::int64_t error_limit(std::size_t axis);

// An axis's signals, sampled together: one history holds them all.
struct AxisSignals {
    Extremes extremes{3};  // error, desired, real
    Signal error() const { return extremes.signal(0); }  // real - desired, counts
    Signal desired() const { return extremes.signal(1); }
    Signal real() const { return extremes.signal(2); }
};

class Monitor final : private SignalSink {
public:
    // Watches `m`'s events and the signals of `source` until destroyed.
    Monitor(machine::Machine& m, platform::Clock& clock, SignalSource& source);
    ~Monitor() override;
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
    void transactions(std::span<const machine::TimedTransaction> batch);
    void line(const controller::BusLine& l);
    void add(std::size_t axis, platform::Duration t, std::int64_t desired, std::int64_t real);
    void samples(std::span<const simulator::Card::Sample> s) override;
    void positions(Axis axis, platform::Duration at, std::int64_t desired, std::int64_t real) override;

    const machine::Machine& machine_;
    const machine::RunRecord& main_run_;
    platform::Clock& clock_;
    SignalSource& source_;
    std::array<AxisSignals, axis_count> signals_;
    BusLog log_;
    controller::BusReader reader_;
    // A busy wait of the chip gave up since its last line: the next one is marked.
    std::array<bool, axis_count> gave_up_{};
    platform::Duration line_time_{};
    // What the program last read and wrote, per chip.
    struct Seen {
        std::optional<std::int32_t> real;
        std::optional<std::int32_t> target;
        std::optional<Byte> status;
    };
    std::array<Seen, axis_count> seen_;
    machine::Outputs outputs_;
    std::array<machine::Subscription, 4> subscriptions_;
    Runs runs_;
};

}  // namespace monitor
