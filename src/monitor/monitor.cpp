#include "monitor/monitor.h"

#include <algorithm>
#include <utility>

#include "hardware/ports.h"

namespace monitor {

using controller::BusLine;
using simulator::Axis;

namespace {

Axis axis_of(std::size_t i) { return i == 0 ? Axis::Main : Axis::Polish; }

}  // namespace

Monitor::Monitor(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card)
    : machine_(m),
      bus_(bus),
      clock_(clock),
      card_(card),
      reader_([this](const BusLine& l) { line(l); }),
      subscription_(m.events().subscribe([this](const machine::Event& e) { event(e); })),
      runs_(m.events(), m.main_run().running() ? std::optional{m.main_run().started()} : std::nullopt) {
    for (std::size_t i = 0; i < axis_count; ++i) busy_timeouts_[i] = std::as_const(bus_).health(static_cast<Byte>(i)).busy_timeouts;
    if (card_)
        card_->watch_samples([this](std::span<const simulator::Card::Sample> s) { samples(s); });
}

Monitor::~Monitor() {
    if (card_) card_->watch_samples({});
}

void Monitor::add(std::size_t i, platform::Duration t, std::int64_t desired, std::int64_t real) {
    AxisSignals& a = signals_[i];
    a.error.add(t, real - desired);
    a.desired.add(t, desired);
    a.real.add(t, real);
}

// A batch of the model's samples, one finest bucket at a time: a tight pass gathers the
// positions' extremes (both axes side by side) and the errors', and each signal then takes
// the bucket's run in one call.
void Monitor::samples(std::span<const simulator::Card::Sample> s) {
    using Positions = std::array<std::int32_t, 2 * axis_count>;  // desired main, polish; real main, polish
    const auto positions = [](const simulator::Card::Sample& x) {
        return Positions{x.desired[0], x.desired[1], x.real[0], x.real[1]};
    };
    for (std::size_t k = 0; k < s.size();) {
        // Every signal has the same levels.
        const platform::Duration end = signals_[0].error.bucket_end(s[k].time);
        std::size_t e = k + 1;
        while (e < s.size() && s[e].time < end) ++e;
        const auto run = s.subspan(k, e - k);
        Positions low = positions(run[0]), high = low;
        std::array<std::int64_t, axis_count> error_low{}, error_high{};
        std::array<double, axis_count> error_squares{};
        for (std::size_t i = 0; i < axis_count; ++i) {
            error_low[i] = error_high[i] = std::int64_t{low[2 + i]} - low[i];
            error_squares[i] = static_cast<double>(error_low[i]) * static_cast<double>(error_low[i]);
        }
        for (const simulator::Card::Sample& x : run.subspan(1)) {
            const Positions p = positions(x);
            for (std::size_t j = 0; j < p.size(); ++j) {
                low[j] = std::min(low[j], p[j]);
                high[j] = std::max(high[j], p[j]);
            }
            for (std::size_t i = 0; i < axis_count; ++i) {
                const std::int64_t error = std::int64_t{p[2 + i]} - p[i];
                error_low[i] = std::min(error_low[i], error);
                error_high[i] = std::max(error_high[i], error);
                error_squares[i] += static_cast<double>(error) * static_cast<double>(error);
            }
        }
        const platform::Duration first = run.front().time, last = run.back().time;
        const Positions now = positions(run.back());
        for (std::size_t i = 0; i < axis_count; ++i) {
            AxisSignals& a = signals_[i];
            a.error.add({first, last, error_low[i], error_high[i], std::int64_t{now[2 + i]} - now[i], error_squares[i], run.size()});
            a.desired.add({first, last, low[i], high[i], now[i]});
            a.real.add({first, last, low[2 + i], high[2 + i], now[2 + i]});
        }
        k = e;
    }
}

void Monitor::event(const machine::Event& e) {
    if (const auto* t = std::get_if<machine::BusTransaction>(&e.what)) {
        line_time_ = e.at;
        reader_.take(t->bus);
    } else if (const auto* p = std::get_if<machine::PositionsRead>(&e.what)) {
        const auto i = static_cast<std::size_t>(p->axis == machine::Axis::Main ? 0 : 1);
        seen_[i].real = p->real;
        // On the real card the positions the program reads are the signal.
        if (!card_) add(i, e.at, p->desired, p->real);
    }
}

void Monitor::line(const BusLine& l) {
    bool timed_out = false;
    if (l.chip >= 0) {
        const auto chip = static_cast<std::size_t>(l.chip);
        const unsigned timeouts = std::as_const(bus_).health(static_cast<Byte>(chip)).busy_timeouts;
        timed_out = timeouts != busy_timeouts_[chip];
        busy_timeouts_[chip] = timeouts;
        Seen& seen = seen_[chip];
        if (l.kind == BusLine::Kind::Status) seen.status = l.code;
        if (l.kind == BusLine::Kind::Command && l.code == controller::code::LTRJ)
            if (const auto target = l.value()) seen.target = target;
    }
    log_.add(line_time_, l, timed_out);
}

void Monitor::catch_up() {
    if (!card_) return;
    const platform::Duration t = clock_.now();
    for (std::size_t i = 0; i < axis_count; ++i) {
        const AxisSignals& a = signals_[i];
        if (a.real.last() && *a.real.last() >= t) continue;
        add(i, t, card_->desired_position(axis_of(i)), card_->real_position(axis_of(i)));
    }
}

MachinePicture Monitor::picture() {
    MachinePicture p;
    const machine::State& s = machine_.state();
    for (std::size_t i = 0; i < axis_count; ++i) {
        AxisPicture& a = p.axes[i];
        const std::int64_t end = s.axes[i].Position;
        a.stroke_end = end < 0 ? -end : end;
        a.target = seen_[i].target;
        if (card_) {
            a.real = card_->real_position(axis_of(i));
            a.home_mark = card_->home_switch_place(axis_of(i));
            a.switch_made = card_->home_switch(axis_of(i));
            a.motor_on = card_->motor_on(axis_of(i));
        } else {
            a.real = seen_[i].real.value_or(0);
            if (seen_[i].status) a.motor_on = !(*seen_[i].status & hardware::status::Motor_Off);
        }
    }
    if (card_) {
        p.valve_open = card_->valve_open();
        p.rotary_on = card_->rotary_on();
    } else {
        p.valve_open = (bus_.Aux_Output_Byte & hardware::aux::Abrasive_Valve) != 0;
        p.rotary_on = !(bus_.Aux_Output_Byte & hardware::aux::Rotary_Drive);
    }
    return p;
}

platform::Duration Monitor::run_start() const {
    if (machine_.main_run().ever()) return machine_.main_run().started();
    return signals_[0].error.first().value_or(clock_.now());
}

std::optional<machine::RunProgress> Monitor::run_progress() const {
    const machine::RunRecord& r = machine_.main_run();
    if (!r.running()) return std::nullopt;
    const machine::State& s = machine_.state();
    return r.progress(clock_.now(), s.Stroke_Counter, std::int64_t{s.Run_Duration} + 1);
}

std::string Monitor::run_words() const {
    const machine::State& s = machine_.state();
    return machine_.main_run().words(clock_.now(), s.Stroke_Counter, std::int64_t{s.Run_Duration} + 1);
}

}  // namespace monitor
