#include "monitor/extremes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace monitor {

using namespace std::chrono_literals;

namespace {

Duration floor_to(Duration t, Duration width) {
    const auto n = t.count() / width.count();
    return Duration{(t.count() < 0 && t.count() % width.count() != 0 ? n - 1 : n) * width.count()};
}

// A bucket's few values, copied in place rather than by a library call.
void copy_row(const Values* from, std::size_t n, Values* to) {
    for (std::size_t k = 0; k < n; ++k) to[k] = from[k];
}

std::vector<Level> default_levels() { return {{20ms, 6400}, {80ms, 6400}, {320ms, 6400}, {1280ms, 6400}, {5120ms, 6400}}; }

}  // namespace

Extremes::Extremes(std::vector<Level> levels, std::size_t signal_count)
    : signals_(signal_count), open_((levels.size() + 1) * signal_count, Values{}), last_values_(signal_count) {
    // A fixed level keeps its newest buckets; the growing one takes all until it merges.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const bool grows = i + 1 == levels.size();
        stores_.push_back({levels[i], grows, Ring(grows ? levels[i].capacity + 1 : levels[i].capacity - 1, signal_count)});
    }
}

Extremes::Extremes(std::size_t signal_count) : Extremes(default_levels(), signal_count) {}

bool Extremes::Ring::push_back(Duration start, const Values* values) {
    // Until full the block grows at its end (it has not gone round yet).
    if (count_ < capacity_) {
        starts_.push_back(start);
        values_.insert(values_.end(), values, values + signals_);
        ++count_;
        return false;
    }
    starts_[head_] = start;
    copy_row(values, signals_, values_.data() + head_ * signals_);
    head_ = head_ + 1 == count_ ? 0 : head_ + 1;
    return true;
}

void Extremes::Ring::assign(std::vector<Duration> starts, std::vector<Values> values) {
    starts_ = std::move(starts);
    values_ = std::move(values);
    head_ = 0;
    count_ = starts_.size();
}

void Extremes::next(std::size_t l, Duration start) {
    Store& s = stores_[l];
    Values* open = row(l + 1);
    if (s.open() && s.buckets.push_back(s.open_start, open)) s.whole = false;
    // Mostly the very next bucket: no division needed.
    s.open_start = s.open() && start < s.open_end + s.level.width ? s.open_end : floor_to(start, s.level.width);
    s.open_end = s.open_start + s.level.width;
    copy_row(row(l), signals_, open);
    if (s.grows && s.size() > s.level.capacity) merge(s, open);
}

void Extremes::merge(Store& s, Values* open) {
    s.level.width *= 2;
    std::vector<Duration> starts;
    std::vector<Values> values;
    starts.reserve(s.buckets.size() / 2 + 1);
    values.reserve((s.buckets.size() / 2 + 1) * signals_);
    const auto newest = [&] { return values.data() + values.size() - signals_; };
    for (std::size_t i = 0; i < s.buckets.size(); ++i) {
        const Duration start = floor_to(s.buckets.start(i), s.level.width);
        const Values* old = s.buckets.values(i);
        if (!starts.empty() && starts.back() == start) {
            widen_row(newest(), old);
        } else {
            starts.push_back(start);
            values.insert(values.end(), old, old + signals_);
        }
    }
    // The open bucket stays the newest: it takes in a merged one that now starts where it does.
    s.open_start = floor_to(s.open_start, s.level.width);
    if (!starts.empty() && starts.back() == s.open_start) {
        widen_row(open, newest());
        starts.pop_back();
        values.resize(values.size() - signals_);
    }
    s.buckets.assign(std::move(starts), std::move(values));
    s.open_end = s.open_start + s.level.width;
}

void Extremes::start_bucket(Duration first) {
    const bool filled = filling();
    if (filled) {
        // The filled bucket goes to the finest level. A level it does not fit closes its open
        // bucket, which goes on up in the same way; from the highest level reached down, each
        // takes the bucket below's before that one is replaced, so no bucket is copied twice.
        std::size_t top = 0;
        Duration in = pending_start_;
        for (; top < stores_.size(); ++top) {
            Store& s = stores_[top];
            if (!s.open()) {
                next(top, in);  // its first
                break;
            }
            if (in < s.open_end) {
                widen_row(row(top + 1), row(top));
                break;
            }
            in = s.open_start;
        }
        for (std::size_t i = top; i-- > 0;) next(i, i == 0 ? pending_start_ : stores_[i - 1].open_start);
    }
    const Duration width = stores_.front().level.width;
    const bool next = filled && first >= pending_end_ && first < pending_end_ + width;
    pending_start_ = next ? pending_end_ : floor_to(first, width);
    pending_end_ = pending_start_ + width;
}

Duration Extremes::bucket_end(Duration t) const {
    const Duration width = stores_.front().level.width;
    // Samples come in order: mostly in the filling bucket or the next.
    if (filling() && t >= pending_start_ && t < pending_end_ + width) return t < pending_end_ ? pending_end_ : pending_end_ + width;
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

Duration Signal::resolution(Duration from, Duration width) const { return e_->store_for(from, width).level.width; }

template <class F>
void Signal::each_bucket(const Extremes::Store& s, Duration from, Duration to, F&& f) const {
    const auto bucket = [&](Duration start, const Values* values) {
        const Values& v = values[i_];
        return Bucket{start, v.min, v.max, v.squares, v.count};
    };
    std::size_t lo = 0, hi = s.buckets.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (s.buckets.start(mid) < from) lo = mid + 1;
        else hi = mid;
    }
    for (std::size_t i = lo; i < s.buckets.size() && s.buckets.start(i) < to; ++i) f(bucket(s.buckets.start(i), s.buckets.values(i)));
    const auto level = static_cast<std::size_t>(&s - e_->stores_.data());
    if (s.open() && s.open_start >= from && s.open_start < to) f(bucket(s.open_start, e_->row(level + 1)));
    // Newer still, from the coarser to the finer, each in this level's bucket that holds it.
    const auto newer = [&](Duration start, const Values* values) {
        start = floor_to(start, s.level.width);
        if (start >= from && start < to) f(bucket(start, values));
    };
    for (std::size_t finer = level; finer-- > 0;)
        if (e_->stores_[finer].open()) newer(e_->stores_[finer].open_start, e_->row(finer + 1));
    if (e_->filling()) newer(e_->pending_start_, e_->row(0));
}

std::vector<std::optional<Bucket>> Signal::columns(Duration first, Duration width, std::size_t n) const {
    std::vector<std::optional<Bucket>> out(n);
    if (n == 0 || width <= Duration{}) return out;
    each_bucket(e_->store_for(first, width), first, first + width * static_cast<std::int64_t>(n), [&](const Bucket& b) {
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

std::optional<std::int64_t> Signal::peak(Duration from, Duration to) const {
    std::optional<std::int64_t> peak;
    const auto consider = [&](std::int64_t v) {
        if (!peak || std::llabs(v) > std::llabs(*peak)) peak = v;
    };
    each_bucket(e_->store_for(from), from, to, [&](const Bucket& b) {
        consider(b.min);
        consider(b.max);
    });
    return peak;
}

std::optional<double> Signal::rms(Duration from, Duration to) const {
    double squares = 0;
    std::uint64_t count = 0;
    each_bucket(e_->store_for(from), from, to, [&](const Bucket& b) {
        squares += b.squares;
        count += b.count;
    });
    if (count == 0) return std::nullopt;
    return std::sqrt(squares / static_cast<double>(count));
}

std::vector<Bucket> Signal::history(Duration from, Duration to, Duration width) const {
    std::vector<Bucket> out;
    // The filling bucket may fall in the level's newest one: they are one bucket.
    each_bucket(e_->store_for(from, width), from, to, [&](const Bucket& b) {
        if (!out.empty() && out.back().start == b.start) widen(out.back(), b);
        else out.push_back(b);
    });
    return out;
}

std::optional<Duration> Signal::first() const {
    // The coarsest level that holds anything holds the oldest.
    for (auto s = e_->stores_.rbegin(); s != e_->stores_.rend(); ++s)
        if (s->size() > 0) return s->front();
    if (e_->filling()) return e_->pending_start_;
    return std::nullopt;
}

std::size_t Signal::buckets() const {
    std::size_t n = e_->filling() ? 1 : 0;
    for (const Extremes::Store& s : e_->stores_) n += s.size();
    return n;
}

}  // namespace monitor
