#include "machine/events/run_progress.h"

#include <algorithm>

#include "machine/events/describe.h"

namespace machine {

double RunProgress::fraction() const {
    if (total <= 0) return 0;
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
}

RunProgress run_progress(std::int64_t done, std::int64_t done_at_start, std::int64_t total, Duration elapsed) {
    RunProgress p{done, total, elapsed, std::nullopt};
    const std::int64_t this_run = done - done_at_start;
    if (this_run > 0) {
        const std::int64_t remaining = std::max<std::int64_t>(0, total - done);
        p.left = Duration{static_cast<Duration::rep>(static_cast<double>(elapsed.count()) / static_cast<double>(this_run) *
                                                     static_cast<double>(remaining))};
    }
    return p;
}

void RunRecord::start(const RunStarted& e, Duration at) {
    *this = RunRecord{};
    ever_ = running_ = true;
    started_ = at;
    strokes_at_start_ = strokes_ = e.strokes;
    planned_ = e.planned.value_or(0);
    settings_ = e.settings;
}

void RunRecord::count(const StrokeCounted& e, Duration at) {
    strokes_ = e.count;
    if (!running_) return;
    if (e.count == strokes_at_start_ + 1) first_stroke_ = at;
    else if (e.count == strokes_at_start_ + 2) second_stroke_ = at;
}

void RunRecord::end(const RunEnded& e, Duration at) {
    if (!running_) return;
    running_ = false;
    ended_ = e;
    ended_at_ = at;
}

std::optional<RunProgress> RunRecord::progress(Duration now) const {
    if (!running_) return std::nullopt;
    const Duration elapsed = now - started_;
    if (!second_stroke_) {
        RunProgress p = run_progress(strokes_, strokes_at_start_, planned_, elapsed);
        if (first_stroke_) p.left.reset();  // a half stroke or a whole one: the second tells
        return p;
    }
    // Well under the second's time: a stroke from mid-travel. (The second may be short too: a pass over
    // the home switch redefines zero, shifting the stroke ends; a default run from home takes 3.6 s,
    // 4.4 s, then 5.4 s a stroke.) Dither changes a whole stroke's time by a few per cent only.
    const bool half = (*first_stroke_ - started_) * 20 < (*second_stroke_ - *first_stroke_) * 17;
    if (!half) return run_progress(strokes_, strokes_at_start_, planned_, elapsed);
    RunProgress p = run_progress(strokes_, strokes_at_start_ + 1, planned_, now - *first_stroke_);
    p.elapsed = elapsed;
    return p;
}

std::string RunRecord::words(Duration now) const {
    if (running_) return progress_words(*progress(now));
    return ended_ ? run_end_words(*ended_, ended_at_) : std::string();
}

}  // namespace machine
