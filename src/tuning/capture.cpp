#include "tuning/capture.h"

#include "controller/commands.h"

namespace tuning {

namespace {

constexpr platform::Duration sample_period = std::chrono::microseconds(512);

}  // namespace

bool redefines_home(const hardware::BusEvent& e, hardware::Byte chip) {
    return e.kind == hardware::BusEventKind::Command && e.chip == chip && e.value == controller::code::DFH;
}

std::string label(const Capture& c) {
    const controller::Filter& g = c.gains;
    const auto n = [](long long v) { return std::to_string(v); };
    return (c.suggestion ? "suggestion " + n(static_cast<long long>(c.suggestion)) + ": " : std::string()) + "kp " + n(g.kp) + " ki " + n(g.ki) + " kd " + n(g.kd) + " il " + n(g.il) + " ds " + n(g.interval) + " | " +
           (c.on_model ? "model" : "machine") + " | " + c.when;
}

Recorder::Recorder(hardware::Axis axis, platform::Duration t0, std::int32_t desired, std::int32_t real)
    : axis_(axis), t0_(t0), desired_(desired), real_(real) {}

void Recorder::fill_before(platform::Duration at) {
    const platform::Duration after = points_.empty() ? t0_ : t0_ + points_.back().t;
    std::size_t missing = 0;
    while (at - static_cast<platform::Duration::rep>(missing + 1) * sample_period > after) ++missing;
    for (std::size_t k = missing; k > 0; --k) add(at - static_cast<platform::Duration::rep>(k) * sample_period, desired_, real_);
}

void Recorder::add(platform::Duration at, std::int32_t desired, std::int32_t real) {
    points_.push_back({at - t0_, static_cast<std::int32_t>(desired + offset_), static_cast<std::int32_t>(real + offset_)});
}

// Both positions move by the real position the chip had: that of the last sample.
void Recorder::home_defined(platform::Duration at) {
    offset_ += real_;
    offsets_.emplace_back(at, offset_);
    desired_ = static_cast<std::int32_t>(std::int64_t{desired_} - real_);
    real_ = 0;
}

void Recorder::samples(std::span<const simulator::Card::Sample> batch) {
    const std::size_t i = hardware::chip_of(axis_);
    for (const simulator::Card::Sample& s : batch) {
        if (s.time > t0_) {
            fill_before(s.time);
            add(s.time, s.desired[i], s.real[i]);
            sampled_ = true;
        }
        desired_ = s.desired[i];
        real_ = s.real[i];
    }
}

void Recorder::positions(hardware::Axis axis, platform::Duration at, std::int64_t desired, std::int64_t real) {
    if (axis != axis_) return;
    desired_ = static_cast<std::int32_t>(desired);
    real_ = static_cast<std::int32_t>(real);
    add(at, desired_, real_);
    ++reads_;
}

MeasuredMove Recorder::measured(std::int64_t from, std::int64_t target, platform::Duration at) const {
    std::int64_t offset = 0;
    for (const auto& [since, o] : offsets_)
        if (since <= at) offset = o;
    return {from + offset, target + offset, at - t0_};
}

std::vector<Point> Recorder::finish(platform::Duration end) {
    if (sampled_) {
        platform::Duration next = t0_ + points_.back().t + sample_period;
        for (; next <= end; next += sample_period) add(next, desired_, real_);
    }
    points_.shrink_to_fit();
    return std::move(points_);
}

}  // namespace tuning
