#include "machine/run_progress.h"

#include <algorithm>

#include "machine/describe.h"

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

void RunRecord::end(const RunEnded& e, Duration at) {
    if (!running_) return;
    running_ = false;
    ended_ = e;
    ended_at_ = at;
}

std::optional<RunProgress> RunRecord::progress(Duration now) const {
    if (!running_) return std::nullopt;
    return run_progress(strokes_, strokes_at_start_, planned_, now - started_);
}

std::string RunRecord::words(Duration now) const {
    if (running_) return progress_words(*progress(now));
    return ended_ ? run_end_words(*ended_, ended_at_) : std::string();
}

}  // namespace machine
