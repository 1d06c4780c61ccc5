#pragma once
// How a scripted session lets time pass: on the virtual clock, jumping from one
// due timer to the next; or on the real clock, serving Qt's event loop.
#include <functional>

#include "platform/clock.h"
#include "platform/virtual_timers.h"

namespace script {

class Pace {
public:
    virtual ~Pace() = default;
    virtual platform::Duration now() const = 0;
    // Lets time pass up to `until`, serving the program's timers and events, until
    // `stop` (if given) holds after one of them; then returns true at once.
    virtual bool run_until(platform::Duration until, const std::function<bool()>& stop) = 0;
};

class VirtualPace final : public Pace {
public:
    VirtualPace(platform::VirtualClock& clock, platform::VirtualTimers& timers) : clock_(clock), timers_(timers) {}
    platform::Duration now() const override { return clock_.now(); }
    bool run_until(platform::Duration until, const std::function<bool()>& stop) override {
        return timers_.run_until(until, stop);
    }

private:
    platform::VirtualClock& clock_;
    platform::VirtualTimers& timers_;
};

// The program's own mode: the real clock and Qt's timers. Needs the QApplication.
// Qt's loop sleeps until its next event: `wake_fd` (the terminating signals'
// pipe), once readable, wakes it so that `stop` is asked at once.
class RealPace final : public Pace {
public:
    RealPace(platform::Clock& clock, int wake_fd) : clock_(clock), wake_fd_(wake_fd) {}
    platform::Duration now() const override { return clock_.now(); }
    bool run_until(platform::Duration until, const std::function<bool()>& stop) override;

private:
    platform::Clock& clock_;
    int wake_fd_;
};

}  // namespace script
