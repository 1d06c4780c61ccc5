#include "history/reader.h"

#include <ctime>
#include <map>

#include "history/words.h"

namespace history {

namespace {

constexpr const char* run_columns =
    "id, axis, started, ended, strokes_start, strokes_end, strokes_planned, coalesce(end_reason, ''), "
    "coalesce(end_words, ''), peak_error, coalesce(recipe, ''), coalesce(settings_hash, ''), coalesce(settings, '')";

// The filter as a WHERE clause over parameters ?1 to ?5; each empty one matches all.
constexpr const char* run_filter =
    " WHERE (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR started < ?2) AND (?3 = '' OR axis = ?3)"
    " AND (?4 = '' OR coalesce(recipe, '') = ?4) AND (?5 = '' OR coalesce(end_reason, '') = ?5)";

RunRow row_of(const Statement& s) {
    return {s.number(0), s.text(1), s.number(2), s.maybe(3),  s.number(4),  s.number(5), s.maybe(6),
            s.text(7),   s.text(8), s.number(9), s.text(10),  s.text(11),   s.text(12)};
}

Statement& bound(Statement& s, const RunFilter& f) { return s.bind(f.from, f.to, f.axis, f.recipe, f.reason); }

std::vector<std::string> column(Db& db, const char* sql) {
    Statement s(db, sql);
    std::vector<std::string> values;
    while (s.step()) values.push_back(s.text(0));
    return values;
}

}  // namespace

Reader::Reader(const std::string& path) : db_(path, Db::Mode::Read) { db_.exec("PRAGMA busy_timeout = 2000"); }

std::int64_t Reader::count(const RunFilter& f) {
    Statement s(db_, std::string("SELECT count(*) FROM runs") + run_filter);
    bound(s, f);
    return s.step() ? s.number(0) : 0;
}

std::vector<RunRow> Reader::runs(const RunFilter& f, std::int64_t offset, std::int64_t limit) {
    Statement s(db_, std::string("SELECT ") + run_columns + " FROM runs" + run_filter +
                         " ORDER BY started DESC, id DESC LIMIT ?7 OFFSET ?6");
    s.bind(f.from, f.to, f.axis, f.recipe, f.reason, offset, limit);
    std::vector<RunRow> rows;
    while (s.step()) rows.push_back(row_of(s));
    return rows;
}

std::optional<RunRow> Reader::last_run() {
    const std::vector<RunRow> r = runs({}, 0, 1);
    if (r.empty()) return std::nullopt;
    return r.front();
}

Ms period_start(Period p, Ms t) {
    const std::time_t seconds = static_cast<std::time_t>(t / 1000 - (t % 1000 < 0 ? 1 : 0));
    std::tm local{};
    localtime_r(&seconds, &local);
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    if (p == Period::Week) local.tm_mday -= (local.tm_wday + 6) % 7;  // back to Monday
    local.tm_isdst = -1;
    return static_cast<Ms>(std::mktime(&local)) * 1000;
}

// Run time is the union of the runs' spans, so two axes running at once count once.
std::vector<Total> Reader::totals(Period p, const RunFilter& f) {
    std::map<Ms, Total> by_start;
    std::map<Ms, Ms> reach;  // per period: how far the runs so far cover
    Statement s(db_, std::string("SELECT started, coalesce(ended, started), strokes_end - strokes_start, "
                                 "coalesce(end_reason, '') FROM runs") +
                         run_filter + " ORDER BY started");
    bound(s, f);
    while (s.step()) {
        const Ms begin = s.number(0);
        const Ms end = std::max(begin, s.number(1));
        const Ms key = period_start(p, begin);
        Total& t = by_start[key];
        t.begins = key;
        ++t.runs;
        t.strokes += s.number(2);
        if (is_trip(s.text(3))) ++t.trips;
        Ms& covered = reach.try_emplace(key, begin).first->second;
        const Ms from = std::max(begin, covered);
        if (end > from) t.run_time += end - from;
        covered = std::max(covered, end);
    }
    Statement sessions(db_,
                       "SELECT started, max(started, coalesce(ended, last_seen)) FROM sessions "
                       "WHERE (?1 IS NULL OR started >= ?1) AND (?2 IS NULL OR started < ?2)");
    sessions.bind(f.from, f.to);
    while (sessions.step()) {
        const Ms key = period_start(p, sessions.number(0));
        Total& t = by_start[key];
        t.begins = key;
        t.session_time += sessions.number(1) - sessions.number(0);
    }
    std::vector<Total> totals;
    for (auto it = by_start.rbegin(); it != by_start.rend(); ++it) totals.push_back(it->second);
    return totals;
}

std::vector<ServiceMark> Reader::services() {
    Statement s(db_, "SELECT name, max(at) FROM services GROUP BY name ORDER BY min(id)");
    std::vector<ServiceMark> marks;
    while (s.step()) marks.push_back({s.text(0), s.number(1)});
    return marks;
}

std::vector<CounterRow> Reader::counters() {
    const std::vector<ServiceMark> marks = services();
    Statement total(db_, "SELECT value FROM counters WHERE name = ?1");
    // The counter as the name's last mark found it.
    Statement at_mark(db_,
                      "SELECT coalesce((SELECT value FROM service_counters WHERE counter = ?1 AND service = "
                      "(SELECT max(id) FROM services WHERE name = ?2)), 0)");
    std::vector<CounterRow> rows;
    for (const CounterName& c : history::counters) {
        CounterRow r{std::string(c.code), 0, {}};
        total.bind(c.code);
        if (total.step()) r.total = total.number(0);
        for (const ServiceMark& m : marks) {
            at_mark.bind(c.code, m.name);
            r.since.push_back(at_mark.step() ? r.total - at_mark.number(0) : r.total);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<std::string> Reader::recipes() {
    return column(db_, "SELECT DISTINCT recipe FROM runs WHERE recipe IS NOT NULL AND recipe <> '' ORDER BY recipe");
}

std::vector<std::string> Reader::reasons() {
    return column(db_, "SELECT DISTINCT end_reason FROM runs WHERE end_reason IS NOT NULL ORDER BY end_reason");
}

}  // namespace history
