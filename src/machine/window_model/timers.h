#pragma once
#include <span>
#include <string_view>

#include "machine/window_model/window.h"

namespace machine {

struct Parts;

// A window timer as its window is designed with it, and the handler its tick runs
// (none for a timer whose tick does nothing).
struct TimerDesign {
    Window window;
    std::string_view name;
    int interval_ms;
    bool enabled_at_load;
    void (*tick)(Parts&);
};
// Every window timer (timer_table.cpp).
std::span<const TimerDesign> timer_designs();

}  // namespace machine
