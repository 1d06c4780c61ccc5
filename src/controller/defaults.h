#pragma once
// The filter and trajectory settings the program starts with, and the filters
// homing seeks with: one copy for the machine, the tests and the benchmarks.
#include "hardware/types.h"

namespace controller {

struct Filter {
    hardware::Byte interval;  // derivative sampling interval
    hardware::Long kp, ki, kd, il;
};
struct Trajectory {
    hardware::Long acceleration, velocity, position;
};

inline constexpr Filter main_filter{25, 20, 4, 30, 2000};
inline constexpr Trajectory main_trajectory{300, 1000000, 55000};
inline constexpr Filter polish_filter{25, 4, 0, 1, 10};
inline constexpr Trajectory polish_trajectory{200, 65536 * 4, 100000};
inline constexpr Filter main_seek_filter{25, 30, 1, 50, 2000};
inline constexpr Filter polish_seek_filter{25, 20, 4, 30, 2000};

}  // namespace controller
