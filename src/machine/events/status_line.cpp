#include "machine/events/status_line.h"

namespace machine {

template <class Kind, class Keep>
Subscription StatusLine::keep(EventStream& events, Keep k) {
    return events.subscribe<Kind>([this, k](const Kind& e, Duration at) {
        k(e, at);
        fresh_ = false;
    });
}

StatusLine::StatusLine(EventStream& events, std::string card)
    : card_(std::move(card)),
      subscriptions_{
          keep<RunStarted>(events, [this](const RunStarted& s, Duration at) { runs_[hardware::chip_of(s.axis)].start(s, at); }),
          keep<StrokeCounted>(events, [this](const StrokeCounted& c, Duration at) {
              if (c.axis == Axis::Main) main_run().count(c, at);
          }),
          keep<StrokesPlanned>(events, [this](const StrokesPlanned& p, Duration) { main_run().plan(p); }),
          keep<RunEnded>(events, [this](const RunEnded& n, Duration at) { runs_[hardware::chip_of(n.axis)].end(n, at); }),
          keep<HomingPhaseChanged>(events, [this](const HomingPhaseChanged& h, Duration) {
              if (h.phase == HomingPhase::Seeking) homing_trip_[hardware::chip_of(h.axis)].reset();
          }),
          keep<HomingTripped>(events,
              [this](const HomingTripped& t, Duration) { homing_trip_[hardware::chip_of(t.axis)] = t; }),
          keep<ChipHealthChanged>(events,
              [this](const ChipHealthChanged& h, Duration) { health_[h.chip & 1] = h.health; }),
          keep<SerialFaultChanged>(events,
              [this](const SerialFaultChanged& f, Duration) { serial_fault_ = f.fault; }),
          keep<TestStarted>(events, [this](const TestStarted&, Duration) { tuning_.clear(); }),
          keep<TestEnded>(events, [this](const TestEnded& e, Duration) {
              tuning_ = is_trip(e.how) ? test_ended_line(e) : std::string();
          }),
          keep<GainsUsed>(events, [this](const GainsUsed& e, Duration) { tuning_ = gains_used_line(e); }),
      } {}

const std::string& StatusLine::text(Duration now) const {
    std::optional<ProgressShown> progress;
    if (const std::optional<RunProgress> p = runs_[0].progress(now)) progress = progress_shown(*p);
    if (!fresh_ || progress != progress_) {
        text_ = words(now);
        progress_ = progress;
        fresh_ = true;
    }
    return text_;
}

std::string StatusLine::words(Duration now) const {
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
