#pragma once
// A signal's history for drawing, in bounded memory with no peak ever lost:
// per time bucket only the smallest and largest value, kept at several bucket
// widths (fine ones for a short recent span, coarse ones for a long one). The
// coarsest level covers the whole session: when full it merges neighbouring
// buckets and doubles its width. Each level takes the buckets the one below it closes.
#include <algorithm>
#include <cstdint>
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
    double squares = 0;       // sum of the samples' squares, for the RMS of a span
    std::uint64_t count = 0;  // samples in it
    bool operator==(const Bucket&) const = default;
};

struct Level {
    Duration width;
    std::size_t capacity;
};

class Extremes {
public:
    // Levels from the finest; the last one grows coarser instead of forgetting.
    explicit Extremes(std::vector<Level> levels);
    // The default levels, each four times the one before, hold 6400 buckets: for any span of
    // at least 20 ms a column, drawn on up to 1600 columns, one of them is no coarser than a
    // column and reaches back over the whole span (20 ms for 2 min 8 s, 80 ms for 8.5 min,
    // 320 ms for 34 min, 1.28 s for 2.3 h; the whole session from 5.12 s up).
    Extremes();

    // Samples come in time order.
    void add(Duration t, std::int64_t value) {
        add({t, t, value, value, value, static_cast<double>(value) * static_cast<double>(value), 1});
    }

    // Samples from `first` to `last` that the caller has gathered itself: all in the
    // finest bucket that holds `first` (they end before bucket_end(first)).
    struct Run {
        Duration first, last;
        std::int64_t min, max;
        std::int64_t last_value;
        double squares = 0;
        std::uint64_t count = 0;
    };
    // The common case touches the filling bucket only; coarser levels take a bucket when it closes.
    void add(const Run& r) {
        last_ = r.last;
        last_value_ = r.last_value;
        if (r.first < pending_end_) {
            if (r.min < pending_.min) pending_.min = r.min;
            if (r.max > pending_.max) pending_.max = r.max;
            pending_.squares += r.squares;
            pending_.count += r.count;
            return;
        }
        start_bucket({r.first, r.min, r.max, r.squares, r.count});
    }
    // Where the finest bucket that holds `t` ends.
    Duration bucket_end(Duration t) const;

    // The bucket width columns of `width` from `from` on are drawn from: the coarsest level no
    // coarser than a column that reaches back to `from`, else the finest one that does.
    Duration resolution(Duration from, Duration width) const;
    // Min and max per column: column i takes the buckets of that level that start in
    // [first + i * width, first + (i + 1) * width), so it is exactly the min and max of their
    // samples; an empty column has no value. The buckets' `start` is the column's.
    std::vector<std::optional<Bucket>> columns(Duration first, Duration width, std::size_t n) const;
    // The value furthest from zero in [from, to), if any sample lies there.
    std::optional<std::int64_t> peak(Duration from, Duration to) const;
    // The root mean square of the samples in [from, to), from the finest level that holds it.
    std::optional<double> rms(Duration from, Duration to) const;
    // The buckets of the level columns of `width` are drawn from that start in [from, to), oldest first.
    std::vector<Bucket> history(Duration from, Duration to, Duration width) const;
    std::optional<Duration> first() const;
    std::optional<Duration> last() const { return last_; }
    std::optional<std::int64_t> last_value() const { return last_value_; }

    // Buckets held in all levels, for checks of the memory bound.
    std::size_t buckets() const;

private:
    // The closed buckets of a level, oldest first, in one block that is written round and
    // round once full: the newest bucket replaces the oldest without a memory allocation.
    class Ring {
    public:
        explicit Ring(std::size_t capacity) : capacity_(capacity) {}
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const Bucket& operator[](std::size_t i) const {
            const std::size_t at = head_ + i;
            return slots_[at < slots_.size() ? at : at - slots_.size()];
        }
        const Bucket& front() const { return (*this)[0]; }
        // Beyond the capacity the oldest goes: then true.
        bool push_back(const Bucket& b) {
            // Until full the block grows at its end (it has not gone round yet).
            if (count_ < capacity_) {
                slots_.push_back(b);
                ++count_;
                return false;
            }
            slots_[head_] = b;
            head_ = head_ + 1 == count_ ? 0 : head_ + 1;
            return true;
        }
        // The buckets again, oldest first, from scratch.
        void assign(std::vector<Bucket> buckets);

    private:
        std::vector<Bucket> slots_;
        std::size_t capacity_;
        std::size_t head_ = 0, count_ = 0;
    };
    struct Store {
        Level level;
        bool grows;
        Ring buckets;  // the closed ones, oldest first
        // The newest bucket, still taking finer ones, kept out of the deque (the common case
        // widens it in place); while open_end is min() there is none.
        Bucket open{};
        Duration open_end = Duration::min();
        bool whole = true;  // nothing dropped yet: it holds every sample so far
        void next(const Bucket& b);
        void merge();  // full, the growing level doubles its width
        std::size_t size() const { return buckets.size() + (open_end != Duration::min()); }
        Duration front() const { return buckets.empty() ? open.start : buckets.front().start; }
    };
    // The finest level whose buckets reach back to `from` or that holds everything
    // there is (a history shorter than the span is still drawn finely).
    const Store& store_for(Duration from) const;
    const Store& store_for(Duration from, Duration width) const;
    void start_bucket(const Bucket& b);
    // Every bucket of `s` that starts in [from, to), oldest first, with what the finer levels
    // have not handed on yet (their open buckets, the filling one) as buckets of its width.
    template <class F>
    void each_bucket(const Store& s, Duration from, Duration to, F&& f) const;

    std::vector<Store> stores_;
    Bucket pending_{};  // the finest bucket still filling, if filling()
    Duration pending_end_ = Duration::min();  // where it ends (min() before the first sample: nothing fills)
    bool filling() const { return pending_end_ != Duration::min(); }
    std::optional<Duration> last_;
    std::optional<std::int64_t> last_value_;
};

}  // namespace monitor
