#pragma once
// Where the runs and the main run's strokes began and ended, from the event stream,
// so that the plots can mark them and give each stroke its peak.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "machine/events/events.h"
#include "platform/clock.h"

namespace monitor {

struct RunSpan {
    machine::Axis axis;
    platform::Duration start;
    std::optional<platform::Duration> end;  // none while it goes on
};

struct Stroke {
    platform::Duration start, end;
    std::int64_t count;  // the stroke counter after it
};

class Runs {
public:
    // The newest ones kept: a 10-hour run has some 6,700 strokes.
    static constexpr std::size_t capacity = 100000;
    // `main_run_started`: when the main run going on as the recording begins started, if one is.
    Runs(machine::EventStream& events, std::optional<platform::Duration> main_run_started);

    const std::deque<RunSpan>& runs() const { return runs_; }
    const std::deque<Stroke>& strokes() const { return strokes_; }

private:
    std::deque<RunSpan> runs_;
    std::deque<Stroke> strokes_;
    std::optional<platform::Duration> stroke_start_;  // of the main run's stroke under way
    machine::Subscription started_, counted_, ended_;
};

}  // namespace monitor
