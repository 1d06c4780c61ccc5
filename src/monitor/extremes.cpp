/*
 * Keeps the extremes of a time series at several bucket widths and answers range queries from
 * them. Samples fill pending_; when one arrives past its end, start_bucket() merges it into every
 * store and begins the next, so pending_ itself is in no store yet. A store widens its open bucket
 * or closes it through next(). Queries pick one store and then take pending_ on top.
 */
#include "monitor/extremes.h"

#include <algorithm>
#include <cstdlib>

namespace monitor {

using namespace std::chrono_literals;

namespace {

// Integer division rounds toward zero, so a negative time that is no exact multiple needs one step
// down: with a width of 20 ms, -5 ms gives -20 ms, while 45 ms gives 40 ms.
Duration floor_to(Duration t, Duration width) {
    const auto n = t.count() / width.count();
    return Duration{(t.count() < 0 && t.count() % width.count() != 0 ? n - 1 : n) * width.count()};
}

void widen(Bucket& into, const Bucket& b) {
    into.min = std::min(into.min, b.min);
    into.max = std::max(into.max, b.max);
}

}  // namespace

Extremes::Extremes(std::vector<Level> levels) {
    // The list must not be empty: other methods take the front and back of stores_.
    for (std::size_t i = 0; i < levels.size(); ++i) stores_.push_back({levels[i], i + 1 == levels.size(), {}});
}

Extremes::Extremes()
    : Extremes({{20ms, 600}, {200ms, 600}, {2s, 600}, {5s, 2048}}) {}

void Extremes::Store::next(const Bucket& b) {
    if (open_end != Duration::min()) buckets.push_back(open);
    open = {floor_to(b.start, level.width), b.min, b.max};
    open_end = open.start + level.width;
    if (size() <= level.capacity) return;
    if (!grows) {
        buckets.pop_front();
        whole = false;
        return;
    }
    // Doubling keeps the edges aligned, so whole old buckets fit the new ones: 5 s buckets at 0,
    // 5, 10 and 15 s become 10 s buckets at 0 and 10 s.
    level.width *= 2;
    std::deque<Bucket> merged;
    for (const Bucket& old : buckets) {
        const Duration s = floor_to(old.start, level.width);
        if (!merged.empty() && merged.back().start == s) widen(merged.back(), old);
        else merged.push_back({s, old.min, old.max});
    }
    // The open bucket stays the newest: it takes in a merged one that now starts where it does.
    open.start = floor_to(open.start, level.width);
    if (!merged.empty() && merged.back().start == open.start) {
        widen(open, merged.back());
        merged.pop_back();
    }
    buckets = std::move(merged);
    open_end = open.start + level.width;
}

void Extremes::start_bucket(Duration t, std::int64_t min, std::int64_t max) {
    if (pending_)
        for (Store& s : stores_) s.merge(*pending_);
    pending_ = Bucket{floor_to(t, stores_.front().level.width), min, max};
    pending_end_ = bucket_end(t);
}

Duration Extremes::bucket_end(Duration t) const {
    const Duration width = stores_.front().level.width;
    return floor_to(t, width) + width;
}

const Extremes::Store& Extremes::store_for(Duration from) const {
    for (const Store& s : stores_)
        if (s.whole || s.front() <= from) return s;
    // Unreached: the coarsest level grows instead of dropping, so it is always whole.
    return stores_.back();
}

template <class F>
void Extremes::each_bucket(Duration from, Duration to, F&& f) const {
    const Store& s = store_for(from);
    const Duration width = s.level.width;
    // The range is half-open: a 20 ms bucket at 40 ms is left out if the range begins at 60 ms or
    // ends at 40 ms. One that overlaps partly is given whole.
    for (const Bucket& b : s.buckets)
        if (b.start + width > from && b.start < to) f(b, width);
    if (s.open_end != Duration::min() && s.open_end > from && s.open.start < to) f(s.open, width);
    // The filling bucket is newer than every stored one.
    if (pending_ && pending_->start + stores_.front().level.width > from && pending_->start < to)
        f(*pending_, stores_.front().level.width);
}

std::vector<std::optional<Bucket>> Extremes::columns(Duration from, Duration to, std::size_t n) const {
    std::vector<std::optional<Bucket>> out(n);
    if (n == 0 || to <= from) return out;
    const Duration span = to - from;
    each_bucket(from, to, [&](const Bucket& b, Duration) {
        const Duration at = std::max(b.start, from) - from;
        // A bucket goes into the one column that holds its start: with 100 columns over 1 s, 250
        // ms after `from` gives column 25. The cap keeps rounding in the double arithmetic from
        // reaching index n.
        const auto i = std::min(n - 1, static_cast<std::size_t>(static_cast<double>(at.count()) /
                                                                 static_cast<double>(span.count()) * static_cast<double>(n)));
        if (!out[i]) out[i] = Bucket{from + span * static_cast<std::int64_t>(i) / static_cast<std::int64_t>(n), b.min, b.max};
        else widen(*out[i], b);
    });
    return out;
}

std::optional<std::int64_t> Extremes::peak(Duration from, Duration to) const {
    std::optional<std::int64_t> peak;
    const auto consider = [&](std::int64_t v) {
        // On a tie the value seen first stays: -5 and then 5 give -5.
        if (!peak || std::llabs(v) > std::llabs(*peak)) peak = v;
    };
    each_bucket(from, to, [&](const Bucket& b, Duration) {
        consider(b.min);
        consider(b.max);
    });
    return peak;
}

std::optional<Duration> Extremes::first() const {
    const Store& s = stores_.back();
    // The start is rounded down to the level's width: at 5 s, a first sample at 7 s reads as 5 s.
    if (s.size() > 0) return s.front();
    if (pending_) return pending_->start;
    return std::nullopt;
}

std::size_t Extremes::buckets() const {
    std::size_t n = pending_ ? 1 : 0;
    for (const Store& s : stores_) n += s.size();
    return n;
}

}  // namespace monitor
