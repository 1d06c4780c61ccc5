#pragma once
// What the recorder hands the writer: plain values, made on the program's thread
// and written on the writer's. Times are milliseconds since 1970 UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace history {

using Ms = std::int64_t;

struct SessionBegun {
    Ms at;
    std::string version;
    std::string card;
};
// A run's key is the recorder's own number for it; the writer knows its row.
struct RunBegun {
    std::uint64_t key;
    std::string axis;
    Ms at;
    std::int64_t strokes;
    std::optional<std::int64_t> planned;
    std::optional<std::string> recipe;
    std::optional<std::string> settings;
    std::optional<std::string> settings_hash;
};
struct RunProgress {
    std::uint64_t key;
    std::int64_t strokes;
};
struct RunFinished {
    std::uint64_t key;
    Ms at;
    std::int64_t strokes;
    std::int64_t peak_error;
    std::string reason;  // its code
    std::string words;   // as the operator was told it ("following error 8123 over the limit 8000")
};
struct AlarmRaised {
    Ms at;
    std::string severity;
    std::string text;
};
// The alarm raised at `raised` with that text was acknowledged at `at`.
struct AlarmAcknowledged {
    Ms raised;
    std::string text;
    Ms at;
};
// Added to a counter.
struct Counted {
    std::string_view counter;
    std::int64_t amount;
};
// The session is alive at `at`.
struct Seen {
    Ms at;
};
struct ServiceDone {
    std::string name;
    Ms at;
};
struct SessionFinished {
    Ms at;
    std::string how;
};

using Record =
    std::variant<SessionBegun, RunBegun, RunProgress, RunFinished, AlarmRaised, AlarmAcknowledged, Counted, Seen,
                 ServiceDone, SessionFinished>;

// End reasons as the file keeps them.
namespace reason {
inline constexpr std::string_view interrupted = "interrupted";
}

}  // namespace history
