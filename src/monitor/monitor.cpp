#include "monitor/monitor.h"

#include <utility>

#include "hardware/ports.h"
#include "machine/state/axes.h"
#include "monitor/bucket_pass.h"

namespace monitor {

using controller::BusLine;

std::int64_t error_limit(std::size_t axis) {
    return (axis == 0 ? machine::main_axis_description : machine::polish_axis_description).error_limit;
}

Monitor::Monitor(machine::Machine& m, platform::Clock& clock, SignalSource& source)
    : machine_(m),
      main_run_(m.run(Axis::Main)),
      clock_(clock),
      source_(source),
      reader_([this](const BusLine& l) { line(l); }),
      outputs_(m.outputs()),
      subscriptions_{
          m.events().subscribe_batches([this](std::span<const machine::TimedTransaction> b) { transactions(b); }),
          m.events().subscribe<machine::PositionsRead>([this](const machine::PositionsRead& p, platform::Duration) {
              seen_[hardware::chip_of(p.axis)].real = p.real;
          }),
          m.events().subscribe<machine::ChipHealthChanged>([this](const machine::ChipHealthChanged& h, platform::Duration) {
              if (h.health.busy_timeouts != h.before.busy_timeouts) gave_up_[h.chip & 1] = true;
          }),
          m.events().subscribe<machine::OutputSwitched>([this](const machine::OutputSwitched& o, platform::Duration) {
              (o.output == machine::Output::Abrasive_Valve ? outputs_.valve_open : outputs_.rotary_on) = o.on;
          })},
      runs_(m.events(), main_run_.running() ? std::optional{main_run_.started()} : std::nullopt) {
    source_.start(*this);
}

Monitor::~Monitor() { source_.stop(); }

void Monitor::positions(Axis axis, platform::Duration at, std::int64_t desired, std::int64_t real) {
    add(hardware::chip_of(axis), at, desired, real);
}

void Monitor::add(std::size_t i, platform::Duration t, std::int64_t desired, std::int64_t real) {
    signals_[i].extremes.add(t, std::array{real - desired, desired, real});
}

// A batch of the model's samples, one finest bucket at a time: one pass gathers the bucket's
// extremes of both axes, and each axis's signals then take the bucket's runs in one call.
void Monitor::samples(std::span<const simulator::Card::Sample> s) {
    for (std::size_t k = 0; k < s.size();) {
        const auto rest = s.subspan(k);
        // Every axis has the same levels.
        const BucketPass b = pass(rest, signals_[0].extremes.bucket_end(rest[0].time));
        const platform::Duration first = rest[0].time;
        const simulator::Card::Sample& last = rest[b.count - 1];
        for (std::size_t i = 0; i < axis_count; ++i) {
            const std::array<Extremes::Run, 3> runs{{
                {{b.error_low[i], b.error_high[i], b.error_squares[i], b.count}, std::int64_t{last.real[i]} - last.desired[i]},
                {{b.low[i], b.high[i]}, last.desired[i]},
                {{b.low[2 + i], b.high[2 + i]}, last.real[i]},
            }};
            signals_[i].extremes.add(first, last.time, runs);
        }
        k += b.count;
    }
}

void Monitor::transactions(std::span<const machine::TimedTransaction> batch) {
    for (const machine::TimedTransaction& t : batch) {
        line_time_ = t.at;
        reader_.take(t.bus);
    }
}

void Monitor::line(const BusLine& l) {
    bool timed_out = false;
    if (l.chip >= 0) {
        const auto chip = static_cast<std::size_t>(l.chip);
        timed_out = gave_up_[chip];
        gave_up_[chip] = false;
        Seen& seen = seen_[chip];
        if (l.kind == BusLine::Kind::Status) seen.status = l.code;
        if (l.kind == BusLine::Kind::Command && l.code == controller::code::LTRJ)
            if (const auto target = l.value()) seen.target = target;
    }
    log_.add(line_time_, l, timed_out);
}

void Monitor::catch_up() {
    const platform::Duration t = clock_.now();
    for (const Axis axis : hardware::both_axes) {
        const AxisSignals& a = signals_[hardware::chip_of(axis)];
        if (a.real().last() && *a.real().last() >= t) continue;
        if (const auto p = source_.now(axis)) add(hardware::chip_of(axis), t, p->desired, p->real);
    }
}

// What the program read and wrote, then what the source knows better.
MachinePicture Monitor::picture() {
    MachinePicture p;
    for (std::size_t i = 0; i < axis_count; ++i) {
        AxisPicture& a = p.axes[i];
        if (const machine::RunRecord& run = machine_.run(hardware::axis_of(static_cast<Byte>(i))); run.ever()) {
            const std::int64_t end = run.settings().trajectory.position;
            a.stroke_end = end < 0 ? -end : end;
        }
        a.target = seen_[i].target;
        a.real = seen_[i].real.value_or(0);
        if (seen_[i].status) a.motor_on = !(*seen_[i].status & hardware::status::Motor_Off);
    }
    p.valve_open = outputs_.valve_open;
    p.rotary_on = outputs_.rotary_on;
    source_.draw(p);
    return p;
}

platform::Duration Monitor::run_start() const {
    if (main_run_.ever()) return main_run_.started();
    return signals_[0].error().first().value_or(clock_.now());
}

std::optional<machine::RunProgress> Monitor::run_progress() const { return main_run_.progress(clock_.now()); }

std::string Monitor::run_words() const { return main_run_.words(clock_.now()); }

}  // namespace monitor
