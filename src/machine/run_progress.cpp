#include "machine/run_progress.h"

#include <cstdlib>

namespace machine {

using namespace std::chrono_literals;

double RunProgress::fraction() const {
    // Avoids a division by zero; the cap below covers a count that has passed the total.
    if (total <= 0) return 0;
    return std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
}

RunProgress run_progress(std::int64_t done, std::int64_t done_at_start, std::int64_t total, Duration elapsed) {
    RunProgress p{done, total, elapsed, std::nullopt};
    // Only this run's strokes count towards the mean time, since elapsed does not cover earlier
    // runs. With 150 done, 100 of them before the start, a total of 250 and 10 minutes elapsed, 50
    // strokes took 12 s each, so the remaining 100 need about 20 minutes.
    const std::int64_t this_run = done - done_at_start;
    if (this_run > 0) {
        const std::int64_t remaining = std::max<std::int64_t>(0, total - done);
        p.left = Duration{static_cast<Duration::rep>(static_cast<double>(elapsed.count()) / static_cast<double>(this_run) *
                                                     static_cast<double>(remaining))};
    }
    return p;
}

std::string duration_words(Duration d) {
    if (d < 1min) {
        const auto s = std::chrono::round<std::chrono::seconds>(d).count();
        return std::to_string(s) + " s";
    }
    // Rounding comes before the split into hours, so the minutes part stays below 60: 119.6
    // minutes becomes 120 and reads "2 h". Exact halves go to the even minute.
    const auto minutes = std::chrono::round<std::chrono::minutes>(d).count();
    if (minutes < 60) return std::to_string(minutes) + " min";
    const std::string h = std::to_string(minutes / 60) + " h";
    return minutes % 60 == 0 ? h : h + " " + std::to_string(minutes % 60) + " min";
}

std::string progress_words(const RunProgress& p) {
    std::string text = "run: " + std::to_string(p.done) + " of " + std::to_string(p.total) + " strokes";
    if (p.left) text += ", about " + duration_words(*p.left) + " left";
    return text;
}

std::string trip_words(RunEndReason how, Byte chip, std::int64_t following_error, std::int64_t limit) {
    switch (how) {
        case RunEndReason::Following_Error:
            return "following error " + std::to_string(following_error) + " over the limit " + std::to_string(limit);
        case RunEndReason::Chip_Not_Responding: return "chip " + std::to_string(chip) + " not responding";
        case RunEndReason::Stroke_Deadline: return "chip " + std::to_string(chip) + " did not complete its stroke";
        default: return {};
    }
}

std::string trip_line(std::string_view what, const std::string& trip) { return std::string(what) + " ended: " + trip; }

void RunRecord::start(Duration now, std::int64_t strokes) {
    *this = RunRecord{};
    ever_ = running_ = true;
    started_ = now;
    strokes_at_start_ = strokes;
}

void RunRecord::stroke(Duration now, std::int64_t count) {
    if (!running_) return;
    if (count == strokes_at_start_ + 1) first_stroke_ = now;
    else if (count == strokes_at_start_ + 2) second_stroke_ = now;
}

RunProgress RunRecord::progress(Duration now, std::int64_t strokes, std::int64_t total) const {
    const Duration elapsed = now - started_;
    if (!second_stroke_) {
        RunProgress p = run_progress(strokes, strokes_at_start_, total, elapsed);
        if (first_stroke_) p.left.reset();  // a half stroke or a whole one: the second tells
        return p;
    }
    // Well under the second's time: a stroke from mid-travel. (The second may be short too: a pass over
    // the home switch redefines zero, shifting the stroke ends; a default run from home takes 3.6 s,
    // 4.4 s, then 5.4 s a stroke.) Dither changes a whole stroke's time by a few per cent only.
    const bool half = (*first_stroke_ - started_) * 20 < (*second_stroke_ - *first_stroke_) * 17;
    if (!half) return run_progress(strokes, strokes_at_start_, total, elapsed);
    RunProgress p = run_progress(strokes, strokes_at_start_ + 1, total, now - *first_stroke_);
    p.elapsed = elapsed;
    return p;
}

void RunRecord::observe(std::int64_t following_error) {
    if (!running_) return;
    last_error_ = following_error;
    // The peak keeps its sign, and the first of two equal magnitudes stays.
    if (std::llabs(following_error) > std::llabs(peak_)) peak_ = following_error;
}

void RunRecord::end(Duration now, std::int64_t strokes, RunEndReason how, std::int64_t limit) {
    // Errors are ignored once the run has ended, so the one that ends it must be observed before
    // this call.
    if (!running_) return;
    running_ = false;
    ended_ = now;
    strokes_at_end_ = strokes;
    how_ = how;
    limit_ = limit;
}

std::string RunRecord::words(Duration now, std::int64_t strokes, std::int64_t total) const {
    if (!ever_) return {};
    if (running_) return progress_words(progress(now, strokes, total));
    std::string how = trip_words(how_, 0, last_error_, limit_);
    switch (how_) {
        case RunEndReason::Stroke_Limit: how = "stroke limit"; break;
        case RunEndReason::Operator: how = "stopped by the operator"; break;
        case RunEndReason::Window_Closed: how = "operator window closed"; break;
        case RunEndReason::Exit: how = "program ended"; break;
        default: break;  // a trip, worded above
    }
    std::string text = "run ended at stroke " + std::to_string(strokes_at_end_) + " (" + how + "), " +
                       duration_words(ended_ - started_);
    if (how_ != RunEndReason::Following_Error) text += ", peak following error " + std::to_string(std::llabs(peak_));
    return text;
}

}  // namespace machine
