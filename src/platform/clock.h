#pragma once
#include <chrono>

namespace platform {

using Duration = std::chrono::nanoseconds;

// The program's one source of time. Timers, bus waits and the simulated card all
// read it, so a virtual clock makes a whole session deterministic.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since an arbitrary epoch.
    virtual Duration now() const = 0;
    // The program has just used `d` on busy work (a port access, a delay loop).
    // A virtual clock moves on by `d` and returns true; a real clock returns
    // false: there the time passes by itself, so the work must really be done.
    virtual bool spend(Duration d) = 0;
};

class RealClock final : public Clock {
public:
    Duration now() const override;
    bool spend(Duration) override { return false; }
};

// Stands still except when the program spends time or the scheduler advances it.
class VirtualClock final : public Clock {
public:
    Duration now() const override { return now_; }
    bool spend(Duration d) override {
        now_ += d;
        return true;
    }
    // Moves time forward to `t`; never backwards.
    void advance_to(Duration t) {
        if (t > now_) now_ = t;
    }

private:
    Duration now_{0};
};

}  // namespace platform
