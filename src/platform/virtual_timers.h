#pragma once
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/timer.h"

namespace platform {

// Window timers on a VirtualClock: one scheduler fires due timers in time order.
// Time passes only inside run_until (and as the program spends it).
// A handler that spends time makes the timers that fell due meanwhile late: each
// fires once, at the clock's time, in the order they fell due. A timer's next
// tick is one interval after its previous due time, or, when it fired more than
// an interval late, one interval after it fired: never a burst of catch-up ticks.
class VirtualTimers final : public Timers {
public:
    explicit VirtualTimers(VirtualClock& clock);
    ~VirtualTimers() override;
    std::unique_ptr<Timer> make(std::function<void()> tick) override;

    // Lets virtual time pass up to `until`, firing every tick that falls due, in
    // time order (ties in creation order). After each tick `stop` (if given) is
    // asked; when it holds, returns true at once with the clock at that tick.
    // Called from inside a tick it does nothing and returns false.
    bool run_until(Duration until, const std::function<bool()>& stop = {});

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
