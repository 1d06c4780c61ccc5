#pragma once
#include <memory>

#include "platform/timer.h"

namespace platform {

// Window timers on Qt's event loop (precise timers: coarse ones fire early).
// A tick that would arrive while another of these handlers runs (a nested
// event loop) is dropped, so handlers never overlap.
class QtTimers final : public Timers {
public:
    std::unique_ptr<Timer> make(std::function<void()> tick) override;
    std::unique_ptr<FdWatch> when_readable(int fd, std::function<void()> ready) override;

private:
    std::shared_ptr<bool> ticking_ = std::make_shared<bool>(false);
};

}  // namespace platform
