#pragma once
#include <functional>
#include <optional>
#include <memory>

#include "platform/clock.h"

namespace platform {

// A window timer: interval in milliseconds (0 to 65535) and an on/off switch.
// - an enabled timer with interval 0 delivers no ticks;
// - the first tick comes one interval after enabling;
// - assigning the interval of an enabled timer restarts its countdown;
// - enabling an enabled timer changes nothing;
// - ticks are delivered only from the event loop, never inside another handler,
//   and stop for good when the Timer object is destroyed (its window closed).
class Timer {
public:
    virtual ~Timer() = default;
    virtual void set_interval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void set_enabled(bool on) = 0;
    virtual bool enabled() const = 0;
    // A poll whose ticks find nothing to do until `next_change(horizon)` names a time: a
    // scheduler that can see ahead leaves those ticks out, and the tick that would first see
    // the change comes exactly when it would have. False where ticks cannot be left out.
    virtual bool skip_quiet(std::function<std::optional<Duration>(Duration)> next_change) {
        (void)next_change;
        return false;
    }
    // When the next tick is due, where the timers keep a schedule that can be read (virtual
    // time); none while disabled or where they cannot tell.
    virtual std::optional<Duration> next_tick() const { return std::nullopt; }
};

// A descriptor watched by the event loop, for as long as this lives.
class FdWatch {
public:
    virtual ~FdWatch() = default;
};

// Makes timers; the real one on Qt's event loop, the virtual one on a VirtualClock.
class Timers {
public:
    virtual ~Timers() = default;
    // `ready` runs from the event loop, like a tick, whenever `fd` is readable, until the
    // returned handle is destroyed; nullptr where there is no such loop (virtual time).
    virtual std::unique_ptr<FdWatch> when_readable(int fd, std::function<void()> ready) {
        (void)fd;
        (void)ready;
        return nullptr;
    }
    // The timer starts disabled with interval 0.
    virtual std::unique_ptr<Timer> make(std::function<void()> tick) = 0;
};

}  // namespace platform
