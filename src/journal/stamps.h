#pragma once
// Time stamps of journal lines: ISO 8601 to the millisecond.
#include <chrono>
#include <string>

#include "platform/clock.h"

namespace journal {

// Local time with its offset from UTC: "2026-12-22T09:41:07.254+01:00".
std::string local_stamp(std::chrono::system_clock::time_point t);

// A virtual session's time from a fixed start, so that the same script gives
// the same journal: "2000-01-01T00:02:03.500" for 2 min 3.5 s in.
std::string virtual_stamp(platform::Duration since_start);

}  // namespace journal
