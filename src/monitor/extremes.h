#pragma once
// Signals' history for drawing, in bounded memory with no peak ever lost: per time
// bucket only each signal's smallest and largest value, kept at several bucket widths
// (fine ones for a short recent span, coarse ones for a long one). The coarsest level
// covers the whole session: when full it merges neighbouring buckets and doubles its
// width. Each level takes the buckets the one below it closes. Signals sampled at the
// same times (an axis's error and positions) share one history, so the buckets' times
// and the levels' bookkeeping are kept once for all of them.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/clock.h"

namespace monitor {

using platform::Duration;

// What one signal's samples in a bucket hold.
struct Values {
    std::int64_t min;
    std::int64_t max;
    double squares = 0;       // sum of the samples' squares, for the RMS of a span
    std::uint64_t count = 0;  // samples in it
};

// A bucket of one signal, as its readers see it.
struct Bucket {
    Duration start;
    std::int64_t min;
    std::int64_t max;
    double squares = 0;
    std::uint64_t count = 0;
    bool operator==(const Bucket&) const = default;
};

// Takes in the samples of a later bucket. Every sum is built in time order, so the
// same samples give the same bits whichever way they were gathered.
template <class T>
void widen(T& into, const T& later) {
    into.min = std::min(into.min, later.min);
    into.max = std::max(into.max, later.max);
    into.squares += later.squares;
    into.count += later.count;
}

struct Level {
    Duration width;
    std::size_t capacity;
};

class Signal;

class Extremes {
public:
    // Levels from the finest; the last one grows coarser instead of forgetting.
    explicit Extremes(std::vector<Level> levels, std::size_t signal_count = 1);
    // The default levels, each four times the one before, hold 6400 buckets: for any span of
    // at least 20 ms a column, drawn on up to 1600 columns, one of them is no coarser than a
    // column and reaches back over the whole span (20 ms for 2 min 8 s, 80 ms for 8.5 min,
    // 320 ms for 34 min, 1.28 s for 2.3 h; the whole session from 5.12 s up).
    explicit Extremes(std::size_t signal_count = 1);

    // Samples come in time order: one value of each signal at `t`.
    void add(Duration t, std::span<const std::int64_t> values) {
        take(t, t, values.size(), [&](std::size_t i) {
            const std::int64_t v = values[i];
            return Run{{v, v, static_cast<double>(v) * static_cast<double>(v), 1}, v};
        });
    }
    void add(Duration t, std::int64_t value) { add(t, std::span(&value, 1)); }

    // One signal's samples from `first` to `last` that the caller has gathered itself: all
    // in the finest bucket that holds `first` (they end before bucket_end(first)).
    struct Run {
        Values values;
        std::int64_t last_value;
    };
    // One run of each signal, over the same samples' times.
    void add(Duration first, Duration last, std::span<const Run> runs) {
        take(first, last, runs.size(), [&](std::size_t i) { return runs[i]; });
    }
    // Where the finest bucket that holds `t` ends.
    Duration bucket_end(Duration t) const;

    // What readers read of signal `i`, as long as this history lives.
    Signal signal(std::size_t i = 0) const;

private:
    friend class Signal;

    // The closed buckets of a level, oldest first, in one block that is written round and
    // round once full: the newest bucket replaces the oldest without a memory allocation.
    class Ring {
    public:
        Ring(std::size_t capacity, std::size_t signal_count) : signals_(signal_count), capacity_(capacity) {}
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        Duration start(std::size_t i) const { return starts_[at(i)]; }
        // The bucket's values, one per signal.
        const Values* values(std::size_t i) const { return values_.data() + at(i) * signals_; }
        // Beyond the capacity the oldest goes: then true.
        bool push_back(Duration start, const Values* values);
        // The buckets again, oldest first, from scratch.
        void assign(std::vector<Duration> starts, std::vector<Values> values);

    private:
        std::size_t at(std::size_t i) const {
            const std::size_t a = head_ + i;
            return a < count_ ? a : a - count_;
        }
        std::vector<Duration> starts_;
        std::vector<Values> values_;  // each bucket's signals side by side
        std::size_t signals_, capacity_;
        std::size_t head_ = 0, count_ = 0;
    };
    struct Store {
        Level level;
        bool grows;
        Ring buckets;  // the closed ones, oldest first
        // The newest bucket, still taking finer ones, kept out of the ring (the common case
        // widens it in place); while open_end is min() there is none.
        Duration open_start{};
        Duration open_end = Duration::min();
        bool whole = true;  // nothing dropped yet: it holds every sample so far
        bool open() const { return open_end != Duration::min(); }
        std::size_t size() const { return buckets.size() + open(); }
        Duration front() const { return buckets.empty() ? open_start : buckets.start(0); }
    };

    template <class F>
    void take(Duration first, Duration last, std::size_t n, F&& run) {
        last_ = last;
        const bool same = first < pending_end_;
        if (!same) start_bucket(first);
        // The common case touches the filling bucket only; coarser levels take a bucket when it closes.
        for (std::size_t i = 0; i < n; ++i) {
            const Run r = run(i);
            last_values_[i] = r.last_value;
            if (same) widen(open_[i], r.values);
            else open_[i] = r.values;
        }
    }
    // Closes the filling bucket and starts the one that holds `first`; the caller fills in its values.
    void start_bucket(Duration first);
    // Level `l` takes the bucket below it (the filling one or the finer level's open one), which starts at `start`.
    void next(std::size_t l, Duration start);
    void merge(Store& s, Values* open);  // full, the growing level doubles its width
    // The values of the filling bucket (0) and of each level's open one (the level + 1).
    Values* row(std::size_t k) { return open_.data() + k * signals_; }
    const Values* row(std::size_t k) const { return open_.data() + k * signals_; }
    // A bucket's values take in a later one's, signal by signal.
    void widen_row(Values* into, const Values* later) const {
        for (std::size_t k = 0; k < signals_; ++k) widen(into[k], later[k]);
    }
    // The finest level whose buckets reach back to `from` or that holds everything
    // there is (a history shorter than the span is still drawn finely).
    const Store& store_for(Duration from) const;
    const Store& store_for(Duration from, Duration width) const;

    std::size_t signals_;
    std::vector<Store> stores_;
    std::vector<Values> open_;  // see row()
    Duration pending_start_{};  // the finest bucket still filling, if filling()
    Duration pending_end_ = Duration::min();  // where it ends (min() before the first sample: nothing fills)
    bool filling() const { return pending_end_ != Duration::min(); }
    std::optional<Duration> last_;
    std::vector<std::int64_t> last_values_;
};

// One signal of a history: what the plots, the export and the read-outs read.
class Signal {
public:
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
    std::optional<Duration> last() const { return e_->last_; }
    std::optional<std::int64_t> last_value() const {
        if (!e_->last_) return std::nullopt;
        return e_->last_values_[i_];
    }

    // Buckets held in all levels, for checks of the memory bound.
    std::size_t buckets() const;

private:
    friend class Extremes;
    Signal(const Extremes& e, std::size_t i) : e_(&e), i_(i) {}
    // Every bucket of `s` that starts in [from, to), oldest first, with what the finer levels
    // have not handed on yet (their open buckets, the filling one) as buckets of its width.
    template <class F>
    void each_bucket(const Extremes::Store& s, Duration from, Duration to, F&& f) const;

    const Extremes* e_;
    std::size_t i_;
};

inline Signal Extremes::signal(std::size_t i) const { return {*this, i}; }

}  // namespace monitor
