#pragma once
// A signal's history for drawing, in bounded memory with no peak ever lost:
// per time bucket only the smallest and largest value, kept at several bucket
// widths (fine ones for a short recent span, coarse ones for a long one). The
// coarsest level covers the whole session: when full it merges neighbouring
// buckets and doubles its width.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock.h"

namespace monitor {

using platform::Duration;

struct Bucket {
    Duration start;
    std::int64_t min;
    std::int64_t max;
};

struct Level {
    Duration width;
    std::size_t capacity;
};

class Extremes {
public:
    // Levels from the finest; the last one grows coarser instead of forgetting.
    explicit Extremes(std::vector<Level> levels);
    // The default levels: 20 ms for 12 s, 200 ms for 2 min, 2 s for 20 min, and the whole
    // session from 5 s up (a 1-hour span has at least 360 buckets until the session passes 10 h).
    Extremes();

    // Samples come in time order.
    void add(Duration t, std::int64_t value) { add({t, t, value, value, value}); }

    // Samples from `first` to `last` that the caller has gathered itself: all in the
    // finest bucket that holds `first` (they end before bucket_end(first)).
    struct Run {
        Duration first, last;
        std::int64_t min, max;
        std::int64_t last_value;
    };
    // The common case touches the filling bucket only; coarser levels take a bucket when it closes.
    void add(const Run& r) {
        last_ = r.last;
        last_value_ = r.last_value;
        if (r.first < pending_end_) {
            if (r.min < pending_->min) pending_->min = r.min;
            if (r.max > pending_->max) pending_->max = r.max;
            return;
        }
        start_bucket(r.first, r.min, r.max);
    }
    // Where the finest bucket that holds `t` ends.
    Duration bucket_end(Duration t) const;

    // Min and max per column of [from, to), `columns` equal columns; an empty column has no value.
    std::vector<std::optional<Bucket>> columns(Duration from, Duration to, std::size_t columns) const;
    // The value furthest from zero in [from, to), if any sample lies there.
    std::optional<std::int64_t> peak(Duration from, Duration to) const;
    std::optional<Duration> first() const;
    std::optional<Duration> last() const { return last_; }
    std::optional<std::int64_t> last_value() const { return last_value_; }

    // Buckets held in all levels, for checks of the memory bound.
    std::size_t buckets() const;

private:
    struct Store {
        Level level;
        bool grows;
        std::deque<Bucket> buckets;  // the closed ones, oldest first
        // The newest bucket, still taking finer ones, kept out of the deque (the common case
        // widens it in place); while open_end is min() there is none.
        Bucket open{};
        Duration open_end = Duration::min();
        bool whole = true;  // nothing dropped yet: it holds every sample so far
        void merge(const Bucket& b) {
            if (b.start >= open_end) {
                next(b);
                return;
            }
            open.min = std::min(open.min, b.min);
            open.max = std::max(open.max, b.max);
        }
        void next(const Bucket& b);
        std::size_t size() const { return buckets.size() + (open_end != Duration::min()); }
        Duration front() const { return buckets.empty() ? open.start : buckets.front().start; }
    };
    // The finest level whose buckets reach back to `from` or that holds everything
    // there is (a history shorter than the span is still drawn finely).
    const Store& store_for(Duration from) const;
    void start_bucket(Duration t, std::int64_t min, std::int64_t max);
    template <class F>
    void each_bucket(Duration from, Duration to, F&& f) const;

    std::vector<Store> stores_;
    std::optional<Bucket> pending_;  // the finest bucket still filling
    Duration pending_end_ = Duration::min();  // where it ends (before the first sample: nothing fills)
    std::optional<Duration> last_;
    std::optional<std::int64_t> last_value_;
};

}  // namespace monitor
