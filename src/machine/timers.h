#pragma once
#include <span>
#include <string_view>

#include "machine/window.h"

namespace machine {

// The window timers each window has when it is created.
struct TimerDesign {
    Window window;
    std::string_view name;
    int interval_ms;
    bool enabled_at_load;
};
std::span<const TimerDesign> timer_designs();

}  // namespace machine
