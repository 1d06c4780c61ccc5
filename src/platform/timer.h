#pragma once
#include <functional>
#include <memory>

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
};

// Makes timers; the real one on Qt's event loop, the virtual one on a VirtualClock.
class Timers {
public:
    virtual ~Timers() = default;
    // The timer starts disabled with interval 0.
    virtual std::unique_ptr<Timer> make(std::function<void()> tick) = 0;
};

}  // namespace platform
