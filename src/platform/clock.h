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
    // A real clock ignores this: the time has passed by itself.
    virtual void spend(Duration d) = 0;
};

class RealClock final : public Clock {
public:
    Duration now() const override;
    void spend(Duration) override {}
};

// Stands still except when the program spends time or the scheduler advances it.
class VirtualClock final : public Clock {
public:
    Duration now() const override { return now_; }
    void spend(Duration d) override { now_ += d; }
    // Moves time forward to `t`; never backwards.
    void advance_to(Duration t) {
        if (t > now_) now_ = t;
    }

private:
    Duration now_{0};
};

}  // namespace platform
