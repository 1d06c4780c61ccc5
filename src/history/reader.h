#pragma once
// Reading the history: the runs a view shows, page by page, their totals per day and
// per week, and the counters with their service marks. Each call reads only what it
// returns, so a view of 100,000 runs opens as fast as one of ten.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/records.h"
#include "history/sqlite.h"

namespace history {

// Empty fields match everything; `to` is the first millisecond not included.
struct RunFilter {
    std::optional<Ms> from{};
    std::optional<Ms> to{};
    std::string axis{};
    std::string recipe{};
    std::string reason{};
};

struct RunRow {
    std::int64_t id = 0;
    std::string axis;
    Ms started = 0;
    std::optional<Ms> ended;
    std::int64_t strokes_start = 0;
    std::int64_t strokes_end = 0;
    std::optional<std::int64_t> planned;
    std::string reason;      // its code
    std::string end_words;   // as the operator was told it
    std::int64_t peak_error = 0;
    std::string recipe;
    std::string settings_hash;
    std::string settings;
};

enum class Period { Day, Week };
struct Total {
    Ms begins = 0;           // local midnight that opens the day (the week: its Monday)
    Ms run_time = 0;         // time with at least one run going, of runs begun in the period
    std::int64_t runs = 0;
    std::int64_t strokes = 0;
    std::int64_t trips = 0;
    Ms session_time = 0;     // of the sessions begun in the period
};

struct ServiceMark {
    std::string name;
    Ms at = 0;
};
struct CounterRow {
    std::string code;
    std::int64_t total = 0;
    std::vector<std::int64_t> since;  // since each mark of services(), in order
};

class Reader {
public:
    // Throws SqlError when the file cannot be read.
    explicit Reader(const std::string& path);

    std::int64_t count(const RunFilter& f);
    // Newest first.
    std::vector<RunRow> runs(const RunFilter& f, std::int64_t offset, std::int64_t limit);
    std::optional<RunRow> last_run();
    // Newest period first.
    std::vector<Total> totals(Period p, const RunFilter& f);
    // The last mark of each name, in the order the names were first used.
    std::vector<ServiceMark> services();
    // Every counter, with its amount since each of services().
    std::vector<CounterRow> counters();
    // The values the filters offer.
    std::vector<std::string> recipes();
    std::vector<std::string> reasons();

private:
    Db db_;
};

// The local midnight that opens the day or the week (Monday) holding `t`.
Ms period_start(Period p, Ms t);

}  // namespace history
