#include "monitor/runs.h"

namespace monitor {

namespace {

template <class T>
void keep(std::deque<T>& d, T item) {
    d.push_back(std::move(item));
    if (d.size() > Runs::capacity) d.pop_front();
}

}  // namespace

Runs::Runs(machine::EventStream& events, std::optional<platform::Duration> main_run_started)
    : started_(events.subscribe<machine::RunStarted>([this](const machine::RunStarted& r, platform::Duration at) {
          keep(runs_, RunSpan{r.axis, at, std::nullopt});
          if (r.axis == machine::Axis::Main) stroke_start_ = at;
      })),
      counted_(events.subscribe<machine::StrokeCounted>([this](const machine::StrokeCounted& s, platform::Duration at) {
          if (s.axis != machine::Axis::Main) return;
          // The stroke under way when the recording began has no known start: the next one has.
          if (stroke_start_) keep(strokes_, Stroke{*stroke_start_, at, s.count});
          stroke_start_ = at;
      })),
      ended_(events.subscribe<machine::RunEnded>([this](const machine::RunEnded& r, platform::Duration at) {
          for (auto run = runs_.rbegin(); run != runs_.rend(); ++run)
              if (run->axis == r.axis && !run->end) {
                  run->end = at;
                  break;
              }
          if (r.axis == machine::Axis::Main) stroke_start_.reset();
      })) {
    if (main_run_started) runs_.push_back({machine::Axis::Main, *main_run_started, std::nullopt});
}

}  // namespace monitor
