#pragma once
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/timer.h"

namespace platform {

// Window timers on a VirtualClock: one scheduler fires due timers in time order.
// Time passes only inside run_until (and as the program spends it).
class VirtualTimers final : public Timers {
public:
    explicit VirtualTimers(VirtualClock& clock);
    ~VirtualTimers() override;
    std::unique_ptr<Timer> make(std::function<void()> tick) override;

    // Lets virtual time pass up to `until`, firing every tick that falls due, in
    // time order (ties in creation order). After each tick `stop` (if given) is
    // asked; when it holds, returns true at once with the clock at that tick.
    bool run_until(Duration until, const std::function<bool()>& stop = {});

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
