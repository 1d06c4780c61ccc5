#pragma once
// Durations as scripts write them: a whole number and a unit (250ms, 3s, 2min, 1h), or 0.
#include <optional>
#include <string_view>

#include "platform/clock.h"

namespace script {

std::optional<platform::Duration> parse_duration(std::string_view text);

}  // namespace script
