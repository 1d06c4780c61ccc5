#pragma once
#include "platform/timer.h"

namespace platform {

// Window timers on Qt's event loop (precise timers: coarse ones fire early).
class QtTimers final : public Timers {
public:
    std::unique_ptr<Timer> make(std::function<void()> tick) override;
};

}  // namespace platform
