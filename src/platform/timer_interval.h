#pragma once
#include <algorithm>

namespace platform {

// Window timers take 0 to 65535 ms; values outside are held at the nearer end.
constexpr int clamp_interval(int ms) { return std::clamp(ms, 0, 65535); }

}  // namespace platform
