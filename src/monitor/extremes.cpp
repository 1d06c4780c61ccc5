#include "monitor/extremes.h"

#include <algorithm>
#include <cmath>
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
    into.squares += b.squares;
    into.count += b.count;
}

}  // namespace

Extremes::Extremes(std::vector<Level> levels) {
    // A fixed level keeps its newest buckets; the growing one takes all until it merges.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const bool grows = i + 1 == levels.size();
        stores_.push_back({levels[i], grows, Ring(grows ? levels[i].capacity + 1 : levels[i].capacity - 1)});
    }
}

Extremes::Extremes()
    : Extremes({{20ms, 6400}, {80ms, 6400}, {320ms, 6400}, {1280ms, 6400}, {5120ms, 6400}}) {}

void Extremes::Ring::assign(std::vector<Bucket> buckets) {
    slots_ = std::move(buckets);
    head_ = 0;
    count_ = slots_.size();
}

inline void Extremes::Store::next(const Bucket& b) {
    const bool had = open_end != Duration::min();
    if (had && buckets.push_back(open)) whole = false;
    // Mostly the very next bucket: no division needed.
    const Duration start = had && b.start < open_end + level.width ? open_end : floor_to(b.start, level.width);
    open = {start, b.min, b.max, b.squares, b.count};
    open_end = open.start + level.width;
    if (grows && size() > level.capacity) merge();
}

void Extremes::Store::merge() {
    level.width *= 2;
    std::vector<Bucket> merged;
    merged.reserve(buckets.size() / 2 + 1);
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const Bucket& old = buckets[i];
        const Duration s = floor_to(old.start, level.width);
        if (!merged.empty() && merged.back().start == s) widen(merged.back(), old);
        else merged.push_back({s, old.min, old.max, old.squares, old.count});
    }
    // The open bucket stays the newest: it takes in a merged one that now starts where it does.
    open.start = floor_to(open.start, level.width);
    if (!merged.empty() && merged.back().start == open.start) {
        widen(open, merged.back());
        merged.pop_back();
    }
    buckets.assign(std::move(merged));
    open_end = open.start + level.width;
}

void Extremes::start_bucket(const Bucket& b) {
    const bool filled = filling();
    if (filled) {
        // The filled bucket goes to the finest level. A level it does not fit closes its open
        // bucket, which goes on up in the same way; from the highest level reached down, each
        // takes the bucket below's before that one is replaced, so no bucket is copied twice.
        std::size_t top = 0;
        const Bucket* in = &pending_;
        for (; top < stores_.size(); ++top) {
            Store& s = stores_[top];
            if (s.open_end == Duration::min()) {
                s.next(*in);  // its first
                break;
            }
            if (in->start < s.open_end) {
                widen(s.open, *in);
                break;
            }
            in = &s.open;
        }
        for (std::size_t i = top; i-- > 0;) stores_[i].next(i == 0 ? pending_ : stores_[i - 1].open);
    }
    const Duration width = stores_.front().level.width;
    const bool next = filled && b.start >= pending_end_ && b.start < pending_end_ + width;
    pending_ = b;
    pending_.start = next ? pending_end_ : floor_to(b.start, width);
    pending_end_ = pending_.start + width;
}

Duration Extremes::bucket_end(Duration t) const {
    const Duration width = stores_.front().level.width;
    // Samples come in order: mostly in the filling bucket or the next.
    if (filling() && t >= pending_.start && t < pending_end_ + width) return t < pending_end_ ? pending_end_ : pending_end_ + width;
    return floor_to(t, width) + width;
}

const Extremes::Store& Extremes::store_for(Duration from) const {
    for (const Store& s : stores_)
        if (s.whole || s.front() <= from) return s;
    // Unreached: the coarsest level grows instead of dropping, so it is always whole.
    return stores_.back();
}

const Extremes::Store& Extremes::store_for(Duration from, Duration width) const {
    const Store* found = &store_for(from);
    for (const Store& s : stores_)
        if (s.level.width <= width && s.level.width > found->level.width && (s.whole || s.front() <= from)) found = &s;
    return *found;
}

Duration Extremes::resolution(Duration from, Duration width) const { return store_for(from, width).level.width; }

template <class F>
void Extremes::each_bucket(const Store& s, Duration from, Duration to, F&& f) const {
    std::size_t lo = 0, hi = s.buckets.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (s.buckets[mid].start < from) lo = mid + 1;
        else hi = mid;
    }
    for (std::size_t i = lo; i < s.buckets.size() && s.buckets[i].start < to; ++i) f(s.buckets[i]);
    if (s.open_end != Duration::min() && s.open.start >= from && s.open.start < to) f(s.open);
    // Newer still, from the coarser to the finer, each in this level's bucket that holds it.
    const auto newer = [&](Bucket b) {
        b.start = floor_to(b.start, s.level.width);
        if (b.start >= from && b.start < to) f(b);
    };
    for (auto finer = stores_.begin() + (&s - stores_.data()); finer != stores_.begin();) {
        --finer;
        if (finer->open_end != Duration::min()) newer(finer->open);
    }
    if (filling()) newer(pending_);
}

std::vector<std::optional<Bucket>> Extremes::columns(Duration first, Duration width, std::size_t n) const {
    std::vector<std::optional<Bucket>> out(n);
    if (n == 0 || width <= Duration{}) return out;
    each_bucket(store_for(first, width), first, first + width * static_cast<std::int64_t>(n), [&](const Bucket& b) {
        const auto i = static_cast<std::size_t>((b.start - first) / width);
        if (!out[i]) {
            out[i] = b;
            out[i]->start = first + width * static_cast<std::int64_t>(i);
        } else {
            widen(*out[i], b);
        }
    });
    return out;
}

std::optional<std::int64_t> Extremes::peak(Duration from, Duration to) const {
    std::optional<std::int64_t> peak;
    const auto consider = [&](std::int64_t v) {
        if (!peak || std::llabs(v) > std::llabs(*peak)) peak = v;
    };
    each_bucket(store_for(from), from, to, [&](const Bucket& b) {
        consider(b.min);
        consider(b.max);
    });
    return peak;
}

std::optional<double> Extremes::rms(Duration from, Duration to) const {
    double squares = 0;
    std::uint64_t count = 0;
    each_bucket(store_for(from), from, to, [&](const Bucket& b) {
        squares += b.squares;
        count += b.count;
    });
    if (count == 0) return std::nullopt;
    return std::sqrt(squares / static_cast<double>(count));
}

std::vector<Bucket> Extremes::history(Duration from, Duration to, Duration width) const {
    std::vector<Bucket> out;
    // The filling bucket may fall in the level's newest one: they are one bucket.
    each_bucket(store_for(from, width), from, to, [&](const Bucket& b) {
        if (!out.empty() && out.back().start == b.start) widen(out.back(), b);
        else out.push_back(b);
    });
    return out;
}

std::optional<Duration> Extremes::first() const {
    // The coarsest level that holds anything holds the oldest.
    for (auto s = stores_.rbegin(); s != stores_.rend(); ++s)
        if (s->size() > 0) return s->front();
    if (filling()) return pending_.start;
    return std::nullopt;
}

std::size_t Extremes::buckets() const {
    std::size_t n = filling() ? 1 : 0;
    for (const Store& s : stores_) n += s.size();
    return n;
}

}  // namespace monitor
