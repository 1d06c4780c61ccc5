#pragma once
// How far a main run has got and how it ended, from the run's own events.
#include <cstdint>
#include <optional>
#include <string>

#include "machine/events/events.h"
#include "platform/clock.h"

namespace machine {

using platform::Duration;

struct RunProgress {
    std::int64_t done;   // strokes counted, those of earlier runs included
    std::int64_t total;  // strokes the run ends after
    Duration elapsed;
    std::optional<Duration> left;  // from the mean stroke time of this run; none before its first stroke
    double fraction() const;
};

// `done_at_start` of the `done` strokes were counted before this run began `elapsed` ago.
RunProgress run_progress(std::int64_t done, std::int64_t done_at_start, std::int64_t total, Duration elapsed);

// One run from its start to its end, kept from its events.
class RunRecord {
public:
    void start(const RunStarted& e, Duration at);
    void count(const StrokeCounted& e, Duration at);
    void plan(const StrokesPlanned& e) { planned_ = e.planned; }
    // Ends a run in progress; a run already ended keeps how it ended.
    void end(const RunEnded& e, Duration at);

    bool ever() const { return ever_; }
    bool running() const { return running_; }
    Duration started() const { return started_; }
    // How the last run ended, once it has.
    const std::optional<RunEnded>& ended() const { return ended_; }
    // The settings the last run started with.
    const RunSettings& settings() const { return settings_; }
    // While it runs, how far it has got at `now`. The time left comes from the mean stroke
    // time of this run; a first stroke from mid-travel (from home, say) is shorter than the
    // others and is left out once the second stroke shows it; no time left before that.
    std::optional<RunProgress> progress(Duration now) const;
    // The status line's words: progress while running, how it ended after; empty before the first run.
    std::string words(Duration now) const;

private:
    bool ever_ = false;
    bool running_ = false;
    Duration started_{};
    std::int64_t strokes_at_start_ = 0;
    std::int64_t strokes_ = 0;
    std::int64_t planned_ = 0;
    std::optional<Duration> first_stroke_, second_stroke_;  // when the run's first two strokes ended
    RunSettings settings_{};
    std::optional<RunEnded> ended_;
    Duration ended_at_{};
};

}  // namespace machine
