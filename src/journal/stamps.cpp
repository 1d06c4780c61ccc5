/*
 * Splits a time into whole seconds and a millisecond remainder, turns the seconds into calendar
 * fields and joins both as text, adding a UTC offset for local time only.
 */
#include "journal/stamps.h"

#include <cstdio>
#include <ctime>

namespace journal {

namespace {

using namespace std::chrono;

constexpr std::time_t virtual_start = 946684800;  // 2000-01-01T00:00:00 UTC

std::string format(const std::tm& t, long long milliseconds) {
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &t);
    char fraction[8];
    // Padded to three digits because strftime has no fraction: 7 gives ".007".
    std::snprintf(fraction, sizeof fraction, ".%03lld", milliseconds);
    return std::string(text) + fraction;
}

}  // namespace

std::string local_stamp(system_clock::time_point t) {
    const long long ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char zone[8];
    std::strftime(zone, sizeof zone, "%z", &local);  // +0100
    const std::string z(zone);
    // A five-character zone gets a colon after its third character; any other length is appended
    // unchanged.
    return format(local, ms % 1000) + (z.size() == 5 ? z.substr(0, 3) + ":" + z.substr(3) : z);
}

std::string virtual_stamp(platform::Duration since_start) {
    const long long ms = duration_cast<milliseconds>(since_start).count();
    // 3723004 ms gives 3723 s past the start and 4 ms left: 2000-01-01T01:02:03.004.
    const std::time_t seconds = virtual_start + static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    // UTC, so the host's time zone cannot alter the stamp.
    gmtime_r(&seconds, &utc);
    return format(utc, ms % 1000);
}

}  // namespace journal
