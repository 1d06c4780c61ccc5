#include "platform/virtual_timers.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/timer_interval.h"

namespace platform {

namespace {

using std::chrono::milliseconds;

struct Entry {
    std::function<void()> tick;
    std::uint64_t id = 0;  // creation order, breaks ties between equal due times
    int interval_ms = 0;
    bool enabled = false;
    Duration due{0};
    // Set for a poll whose quiet ticks may be left out (Timer::skip_quiet).
    std::function<std::optional<Duration>(Duration)> next_change;

    bool armed() const { return enabled && interval_ms > 0; }
};

}  // namespace

struct VirtualTimers::Impl {
    explicit Impl(VirtualClock& c) : clock(c) {}
    ~Impl() { *alive = false; }

    VirtualClock& clock;
    // Timers may outlive their scheduler; they check this before unregistering.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // Shared with the Timer objects; a firing tick holds its own reference so
    // a handler may destroy its timer without freeing the code it is running.
    std::vector<std::shared_ptr<Entry>> entries;
    std::uint64_t next_id = 0;
    bool running = false;

    std::shared_ptr<Entry> next_due(Duration until) const {
        const std::shared_ptr<Entry>* best = nullptr;  // one reference taken, at the end
        for (const auto& e : entries) {
            if (!e->armed() || e->due > until) continue;
            const Entry& b = best ? **best : *e;
            if (!best || e->due < b.due || (e->due == b.due && e->id < b.id)) best = &e;
        }
        return best ? *best : nullptr;
    }

    // The earliest due time of the armed timers other than `e`, or nullopt.
    std::optional<Duration> next_other(const Entry* e) const {
        std::optional<Duration> best;
        for (const auto& o : entries)
            if (o.get() != e && o->armed() && (!best || o->due < *best)) best = o->due;
        return best;
    }

    // Called when the poll `e` is the next to fire. Its ticks up to just before the next other
    // timer (and no later than `until`) would read nothing new: they are left out, the poll
    // moving on along its own schedule, unless the lines change first; then `e` is due at the
    // first tick that would see the change. True when `e` no longer fires now.
    bool leave_out_quiet_ticks(Entry& e, Duration until) const {
        const Duration now = clock.now();
        const Duration interval = milliseconds(e.interval_ms);
        if (e.due < now) {
            // Late after a handler that spent time: this tick would read at the clock's time.
            if (e.next_change(now)) return false;
            e.due += interval;
            if (e.due < now) e.due = now + interval;
            return true;
        }
        Duration last = e.due;
        if (const auto other = next_other(&e); other && *other > e.due) {
            const Duration before = std::min(until, *other - Duration{1});
            last = e.due + (before - e.due) / interval * interval;
        } else if (!other && until > e.due) {
            last = e.due + (until - e.due) / interval * interval;
        }
        const auto change = e.next_change(last);
        if (!change) {
            e.due = last + interval;
            return true;
        }
        if (*change <= e.due) return false;
        e.due += (*change - e.due + interval - Duration{1}) / interval * interval;
        return false;
    }

    void remove(const Entry* e) {
        std::erase_if(entries, [e](const auto& p) { return p.get() == e; });
    }
};

namespace {

class VirtualTimer final : public Timer {
public:
    VirtualTimer(VirtualTimers::Impl& owner, std::shared_ptr<Entry> entry)
        : owner_(&owner), owner_alive_(owner.alive), clock_(owner.clock), entry_(std::move(entry)) {}

    ~VirtualTimer() override {
        if (*owner_alive_) owner_->remove(entry_.get());
        entry_->enabled = false;
    }

    void set_interval(int ms) override {
        entry_->interval_ms = clamp_interval(ms);
        if (entry_->enabled) restart();
    }
    int interval() const override { return entry_->interval_ms; }

    void set_enabled(bool on) override {
        if (on == entry_->enabled) return;
        entry_->enabled = on;
        if (on) restart();
    }
    bool enabled() const override { return entry_->enabled; }
    std::optional<Duration> next_tick() const override {
        if (!entry_->armed()) return std::nullopt;
        return entry_->due;
    }
    bool skip_quiet(std::function<std::optional<Duration>(Duration)> next_change) override {
        entry_->next_change = std::move(next_change);
        return true;
    }

private:
    void restart() { entry_->due = clock_.now() + milliseconds(entry_->interval_ms); }

    VirtualTimers::Impl* owner_;
    std::shared_ptr<bool> owner_alive_;
    VirtualClock& clock_;
    std::shared_ptr<Entry> entry_;
};

}  // namespace

VirtualTimers::VirtualTimers(VirtualClock& clock) : impl_(std::make_unique<Impl>(clock)) {}

VirtualTimers::~VirtualTimers() = default;

std::unique_ptr<Timer> VirtualTimers::make(std::function<void()> tick) {
    auto entry = std::make_shared<Entry>();
    entry->tick = std::move(tick);
    entry->id = impl_->next_id++;
    impl_->entries.push_back(entry);
    return std::make_unique<VirtualTimer>(*impl_, std::move(entry));
}

bool VirtualTimers::run_until(Duration until, const std::function<bool()>& stop) {
    // Called from inside a tick it would deliver one handler inside another: ignored.
    if (impl_->running) return false;
    impl_->running = true;
    struct Done {
        Impl& impl;
        ~Done() { impl.running = false; }
    } done{*impl_};

    while (auto entry = impl_->next_due(until)) {
        if (entry->next_change && impl_->leave_out_quiet_ticks(*entry, until)) continue;
        impl_->clock.advance_to(entry->due);
        const Duration now = impl_->clock.now();
        // Next due one interval after this one; a tick that fired more than an
        // interval late (a handler spent the time) is rescheduled one interval
        // from now instead, so a late timer never fires a burst of catch-up ticks.
        const Duration interval = milliseconds(entry->interval_ms);
        entry->due += interval;
        if (entry->due < now) entry->due = now + interval;
        entry->tick();
        if (stop && stop()) return true;
    }
    impl_->clock.advance_to(until);
    return false;
}

}  // namespace platform
