#pragma once
// Durations as scripts write them: a whole number and a unit (250ms, 3s, 2min, 1h), or 0.
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace script {

std::optional<platform::Duration> parse_duration(std::string_view text);

// All the waits of a script, and the time its expectations may wait, add up to
// at most this much virtual time, so that the session's clock never runs out.
inline constexpr platform::Duration longest_session = std::chrono::hours(10000);

}  // namespace script
