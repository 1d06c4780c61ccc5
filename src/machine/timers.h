#pragma once
#include <cstddef>
#include <span>
#include <string_view>

#include "machine/window.h"

namespace machine {

// Every window timer, named for what its tick runs.
enum class Tick {
    Position_Monitor,
    Abrasive_Application,
    Seek_Scan_Polish,
    Run_Stroke_Polish,
    Seek_Scan_Main,
    Run_Stroke_Main,
    Timer2,
    Timer1,
};
inline constexpr std::size_t tick_count = 8;

// The window timers each window has when it is created.
struct TimerDesign {
    Window window;
    std::string_view name;
    Tick tick;
    int interval_ms;
    bool enabled_at_load;
};
std::span<const TimerDesign> timer_designs();

}  // namespace machine
