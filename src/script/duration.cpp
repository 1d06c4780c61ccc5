/*
 * Turns a duration word into nanoseconds: the leading digits are the count, and the rest must
 * equal a unit name in the table.
 */
#include "script/duration.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

namespace script {

namespace {

struct Unit {
    std::string_view name;
    std::int64_t nanoseconds;
};

constexpr std::array units{
    Unit{"ms", 1'000'000},
    Unit{"s", 1'000'000'000},
    Unit{"min", 60'000'000'000},
    Unit{"h", 3'600'000'000'000},
};

}  // namespace

std::optional<platform::Duration> parse_duration(std::string_view text) {
    std::int64_t count = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The sign is tested on the text because "-0" parses to 0. An empty text already fails in
    // from_chars, before front() is reached.
    if (ec != std::errc{} || end == text.data() || text.front() == '-') return std::nullopt;
    const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (unit.empty()) {
        if (count == 0) return platform::Duration{0};
        return std::nullopt;
    }
    for (const Unit& u : units) {
        if (u.name != unit) continue;
        // Checked before multiplying: 2562047h still fits 64 bits, 2562048h does not.
        if (count > std::numeric_limits<std::int64_t>::max() / u.nanoseconds) return std::nullopt;
        return platform::Duration{count * u.nanoseconds};
    }
    return std::nullopt;
}

}  // namespace script
