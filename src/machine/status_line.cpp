#include "machine/status_line.h"

namespace machine {

namespace {

Byte axis_index(Axis a) { return a == Axis::Main ? 0 : 1; }

const char* chip_name(std::size_t chip) { return chip == 0 ? "chip 0 (main axis)" : "chip 1 (polish axis)"; }

// "1.2 s": tenths cut, whatever the locale.
std::string seconds(Duration d) {
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(d).count() / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

StatusLine::StatusLine(EventStream& events, std::string card)
    : card_(std::move(card)),
      subscriptions_{
          events.subscribe<RunStarted>([this](const RunStarted& s, Duration at) {
              if (s.axis == Axis::Main) main_run_.start(at, s.strokes);
              else polish_trip_.clear();
          }),
          events.subscribe<StrokeCounted>([this](const StrokeCounted& c, Duration at) {
              if (c.axis == Axis::Main) main_run_.stroke(at, c.count);
          }),
          events.subscribe<PositionsRead>([this](const PositionsRead& p, Duration) {
              if (p.axis == Axis::Main) main_run_.observe(std::int64_t{p.real} - p.desired);
          }),
          events.subscribe<RunEnded>([this](const RunEnded& n, Duration at) {
              if (n.axis == Axis::Main) main_run_.end(at, n.strokes, n.reason, n.error_limit);
              else polish_trip_ = trip_words(n.reason, 1, n.following_error.value_or(0), n.error_limit);
          }),
          events.subscribe<HomingPhaseChanged>([this](const HomingPhaseChanged& h, Duration) {
              if (h.phase == HomingPhase::Seeking) homing_trip_[axis_index(h.axis)].clear();
          }),
          events.subscribe<HomingTripped>([this](const HomingTripped& t, Duration) {
              homing_trip_[axis_index(t.axis)] =
                  trip_words(RunEndReason::Following_Error, axis_index(t.axis), t.following_error, t.error_limit);
          }),
          events.subscribe<ChipHealthChanged>(
              [this](const ChipHealthChanged& h, Duration) { health_[h.chip & 1] = h.health; }),
          events.subscribe<SerialFaultChanged>(
              [this](const SerialFaultChanged& f, Duration) { serial_fault_ = f.fault; }),
      } {}

std::string StatusLine::text(Duration now, std::int64_t strokes, std::int64_t total) const {
    std::string text = card_;
    if (const std::string run = main_run_.words(now, strokes, total); !run.empty()) text += " | " + run;
    for (std::size_t chip = 0; chip < health_.size(); ++chip) {
        const hardware::ChipHealth& h = health_[chip];
        if (!h.responding) text += std::string(" | ") + chip_name(chip) + " not responding";
        if (h.trajectory_timeouts > 0)
            text += std::string(" | ") + chip_name(chip) + ": " + std::to_string(h.trajectory_timeouts) +
                    (h.trajectory_timeouts == 1 ? " wait for trajectory complete" : " waits for trajectory complete") +
                    " timed out";
        if (h.command_error) text += std::string(" | ") + chip_name(chip) + " reported a command error";
    }
    if (!polish_trip_.empty()) text += " | " + trip_line("polish run", polish_trip_);
    for (std::size_t axis = 0; axis < homing_trip_.size(); ++axis)
        if (!homing_trip_[axis].empty())
            text += " | " + trip_line(axis == 0 ? "main homing" : "polish homing", homing_trip_[axis]);
    if (!serial_fault_.empty()) text += " | " + serial_fault_;
    return text;
}

std::string StatusLine::stop_wait(std::size_t chip, Duration waited) {
    return std::string("waiting for ") + chip_name(chip) + " to stop: " + seconds(waited);
}

}  // namespace machine
