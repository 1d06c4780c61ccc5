#pragma once
// The monitor's times: on the plots from the program's start, in the bus list and in
// exports the time of day to the millisecond as the journal stamps its lines (the
// virtual time of day of a scripted session).
#include <chrono>
#include <string>

#include "platform/clock.h"

namespace windows {

class ClockFace {
public:
    // `start`: the program clock's reading at the program's start.
    ClockFace(platform::Duration start, bool virtual_time);
    platform::Duration start() const { return start_; }
    // "09:41:07.254"
    std::string time_of_day(platform::Duration t) const;

private:
    platform::Duration start_;
    bool virtual_time_;
    std::chrono::system_clock::time_point wall_start_;
};

}  // namespace windows
