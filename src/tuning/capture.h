#pragma once
// One test's capture: where and how it ran, its points and its figures.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "controller/defaults.h"
#include "hardware/bus_trace.h"
#include "machine/events/events.h"
#include "monitor/signal_source.h"
#include "simulator/card.h"
#include "tuning/figures.h"

namespace tuning {

struct Capture {
    machine::Axis axis = machine::Axis::Main;
    bool on_model = false;
    controller::Filter gains{};
    machine::TestKind kind = machine::TestKind::Step;
    std::int64_t step = 0;
    int strokes = 0;
    MeasuredMove move{};
    std::int64_t limit = 0;
    std::string when;  // the time it ran, as the label shows it
    std::vector<Point> points;
    machine::TestEnd how = machine::TestEnd::Finished;
    std::optional<std::int64_t> trip_error;
    // Positions read per second, where the points are the positions read (0: every sample).
    double read_rate = 0;
    Figures figures;
    bool hidden = false;
    // The suggestion (1 to 3) whose predicted response this is; 0: a test that ran.
    std::size_t suggestion = 0;
};

// A DFH command byte reaching the chip.
bool redefines_home(const hardware::BusEvent& e, hardware::Byte chip);

// "kp 20 ki 4 kd 30 il 2000 ds 25 | machine | 07:58:02", "suggestion 1: kp 100 ... | model | ..."
std::string label(const Capture& c);

// Gathers a test's points from its start, as a monitor gathers its signals: the card's
// samples of one axis (every 512 us, with the idle stretches the card skips put back), or
// the positions read. The points keep the coordinates the test began in: a home the
// program redefines during the test (at a switch edge) is taken out.
class Recorder final : public monitor::SignalSink {
public:
    // The axis stood at `desired`, `real` at `t0`, the test's start.
    Recorder(hardware::Axis axis, platform::Duration t0, std::int32_t desired, std::int32_t real);
    void samples(std::span<const simulator::Card::Sample> batch) override;
    void positions(hardware::Axis axis, platform::Duration at, std::int64_t desired, std::int64_t real) override;
    // How many positions were read (none where the points are the samples).
    std::size_t reads() const { return reads_; }
    // The chip made its real position 0 at `at`, after the samples (or reads) told so far.
    void home_defined(platform::Duration at);
    // The chip's counts at `at` (the clock's time) in the points' coordinates: the move
    // a test commanded then.
    MeasuredMove measured(std::int64_t from, std::int64_t target, platform::Duration at) const;
    // The points up to `end`, with the last samples' values carried to it.
    std::vector<Point> finish(platform::Duration end);

private:
    void add(platform::Duration at, std::int32_t desired, std::int32_t real);
    // Samples the card skipped before `at`, which changed nothing.
    void fill_before(platform::Duration at);

    hardware::Axis axis_;
    platform::Duration t0_;
    std::int32_t desired_, real_;  // at the last sample seen, as the chip counts
    std::int64_t offset_ = 0;      // what the redefined homes took off the chip's counts
    std::vector<std::pair<platform::Duration, std::int64_t>> offsets_;  // each from when it held
    bool sampled_ = false;
    std::size_t reads_ = 0;
    std::vector<Point> points_;
};

}  // namespace tuning
