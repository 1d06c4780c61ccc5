#pragma once
// How far a main run has got and how it ended, in numbers and in words for the status line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "hardware/types.h"
#include "machine/events.h"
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

// "2 h 25 min", "21 min", "45 s": to the nearest minute from one minute up, else to the second.
std::string duration_words(Duration d);
// "run: 233 of 1611 strokes, about 1 h 52 min left"
std::string progress_words(const RunProgress& p);
// How a run or a homing that tripped ended, in the same words for either axis:
// "following error 8123 over the limit 8000", "chip 1 not responding", "chip 0 did not
// complete its stroke"; empty for an end that is no trip (the operator, the stroke limit).
std::string trip_words(RunEndReason how, Byte chip, std::int64_t following_error, std::int64_t limit);
// A polish run's or a homing's trip on the status line: "polish run ended: <trip words>",
// "main homing ended: following error 8123 over the limit 8000".
std::string trip_line(std::string_view what, const std::string& trip);

// One main run from its start to its end, as the status line reports it.
class RunRecord {
public:
    void start(Duration now, std::int64_t strokes);
    // The run counted a stroke; `count` is the counter after it.
    void stroke(Duration now, std::int64_t count);
    // A stroke tick read this following error.
    void observe(std::int64_t following_error);
    // Ends a run in progress; a run already ended keeps how it ended.
    void end(Duration now, std::int64_t strokes, RunEndReason how, std::int64_t limit = 0);

    bool ever() const { return ever_; }
    bool running() const { return running_; }
    Duration started() const { return started_; }
    std::int64_t strokes_at_start() const { return strokes_at_start_; }
    std::int64_t peak() const { return peak_; }
    // How far the run has got. The time left comes from the mean stroke time of this run; a first
    // stroke from mid-travel (from home, say) is shorter than the others and is left out once the
    // second stroke shows it; no time left before that.
    RunProgress progress(Duration now, std::int64_t strokes, std::int64_t total) const;
    // The status-line words: progress while running, how it ended after; empty before the first run.
    std::string words(Duration now, std::int64_t strokes, std::int64_t total) const;

private:
    bool ever_ = false;
    bool running_ = false;
    Duration started_{};
    Duration ended_{};
    std::int64_t strokes_at_start_ = 0;
    std::int64_t strokes_at_end_ = 0;
    std::optional<Duration> first_stroke_, second_stroke_;  // when the run's first two strokes ended
    std::int64_t peak_ = 0;  // largest magnitude
    std::int64_t last_error_ = 0;
    RunEndReason how_ = RunEndReason::Operator;
    std::int64_t limit_ = 0;
};

}  // namespace machine
