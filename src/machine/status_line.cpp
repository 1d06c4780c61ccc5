#include "machine/status_line.h"

#include "machine/describe.h"

namespace machine {

StatusLine::StatusLine(EventStream& events, std::string card)
    : card_(std::move(card)),
      subscriptions_{
          events.subscribe<RunStarted>([this](const RunStarted& s, Duration at) { runs_[hardware::chip_of(s.axis)].start(s, at); }),
          events.subscribe<StrokeCounted>([this](const StrokeCounted& c, Duration at) {
              if (c.axis == Axis::Main) main_run().count(c, at);
          }),
          events.subscribe<StrokesPlanned>([this](const StrokesPlanned& p, Duration) { main_run().plan(p); }),
          events.subscribe<RunEnded>([this](const RunEnded& n, Duration at) { runs_[hardware::chip_of(n.axis)].end(n, at); }),
          events.subscribe<HomingPhaseChanged>([this](const HomingPhaseChanged& h, Duration) {
              if (h.phase == HomingPhase::Seeking) homing_trip_[hardware::chip_of(h.axis)].reset();
          }),
          events.subscribe<HomingTripped>(
              [this](const HomingTripped& t, Duration) { homing_trip_[hardware::chip_of(t.axis)] = t; }),
          events.subscribe<ChipHealthChanged>(
              [this](const ChipHealthChanged& h, Duration) { health_[h.chip & 1] = h.health; }),
          events.subscribe<SerialFaultChanged>(
              [this](const SerialFaultChanged& f, Duration) { serial_fault_ = f.fault; }),
          events.subscribe<TestStarted>([this](const TestStarted&, Duration) { tuning_.clear(); }),
          events.subscribe<TestEnded>([this](const TestEnded& e, Duration) {
              tuning_ = is_trip(e.how) ? test_ended_line(e) : std::string();
          }),
          events.subscribe<GainsUsed>([this](const GainsUsed& e, Duration) { tuning_ = gains_used_line(e); }),
      } {}

std::string StatusLine::text(Duration now) const {
    std::string text = card_;
    if (const std::string run = runs_[0].words(now); !run.empty()) text += " | " + run;
    for (Byte chip = 0; chip < health_.size(); ++chip)
        for (const std::string& part : health_words(chip, health_[chip])) text += " | " + part;
    if (const std::optional<RunEnded>& polish = runs_[1].ended(); polish && is_trip(polish->reason))
        text += " | " + polish_trip_words(*polish);
    for (const std::optional<HomingTripped>& trip : homing_trip_)
        if (trip) text += " | " + homing_trip_words(*trip);
    if (!serial_fault_.empty()) text += " | " + serial_fault_;
    if (!tuning_.empty()) text += " | " + tuning_;
    return text;
}

}  // namespace machine
