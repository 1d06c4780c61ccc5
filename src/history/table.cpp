#include "history/table.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "history/records.h"
#include "history/words.h"
#include "journal/stamps.h"

namespace history {

namespace {

std::string n(std::int64_t v) { return std::to_string(v); }

std::string share(Ms part, Ms whole) {
    if (whole <= 0) return "";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// The run's columns in scripts, in the order of run_header().
constexpr std::array<std::string_view, 12> fields{
    "started", "ended", "duration", "axis", "recipe", "strokes-start", "strokes-end", "strokes",
    "strokes-planned", "end-reason", "peak-error", "settings-hash",
};

}  // namespace

std::string local_time(Ms t) {
    return journal::local_stamp(std::chrono::system_clock::time_point(std::chrono::milliseconds(t)));
}

std::string screen_time(Ms t) {
    std::string s = local_time(t).substr(0, 19);
    s[10] = ' ';
    return s;
}

std::string utc_time(Ms t) {
    constexpr Ms virtual_start = 946684800000;  // the fixed start of the scripts' stamps
    return journal::virtual_stamp(std::chrono::milliseconds(t - virtual_start));
}

std::string span(Ms d) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(d / 3600000),
                  static_cast<long long>(d / 60000 % 60), static_cast<long long>(d / 1000 % 60));
    return text;
}

std::string exact_span(Ms d) {
    char text[8];
    std::snprintf(text, sizeof text, ".%03lld", static_cast<long long>(d % 1000));
    return span(d) + text;
}

std::vector<std::string> run_header() {
    return {"started", "ended", "duration", "axis", "recipe", "from stroke", "to stroke", "strokes",
            "planned", "end", "peak error", "settings"};
}

std::vector<std::string> run_cells(const RunRow& r, const Stamp& stamp) {
    std::vector<std::string> cells;
    for (const std::string_view f : fields) cells.push_back(*run_field(r, f, stamp));
    return cells;
}

std::span<const std::string_view> run_fields() { return fields; }

std::optional<std::string> run_field(const RunRow& r, std::string_view field, const Stamp& stamp) {
    if (field == "started") return stamp(r.started);
    if (field == "ended") return r.ended ? stamp(*r.ended) : std::string("running");
    if (field == "duration") return r.ended ? exact_span(*r.ended - r.started) : std::string{};
    if (field == "axis") return r.axis;
    if (field == "recipe") return r.recipe;
    if (field == "strokes-start") return n(r.strokes_start);
    if (field == "strokes-end") return n(r.strokes_end);
    if (field == "strokes") return n(r.strokes_end - r.strokes_start);
    if (field == "strokes-planned") return r.planned ? n(*r.planned) : std::string{};
    if (field == "end-reason") return r.end_words.empty() ? std::string(reason_label(r.reason)) : r.end_words;
    // Not known of a run that was cut off.
    if (field == "peak-error") return r.reason == reason::interrupted ? std::string{} : n(r.peak_error);
    if (field == "settings-hash") return r.settings_hash;
    return std::nullopt;
}

Table totals_table(const std::vector<Total>& totals, Period p) {
    Table t{{p == Period::Day ? "day" : "week from", "runs", "run time", "strokes", "trips", "session time",
             "share running"},
            {}};
    for (const Total& x : totals)
        t.rows.push_back({local_time(x.begins).substr(0, 10), n(x.runs), span(x.run_time), n(x.strokes), n(x.trips),
                          span(x.session_time), share(x.run_time, x.session_time)});
    return t;
}

std::string counter_text(std::string_view code, std::int64_t amount) {
    const CounterName* c = counter_named(code);
    return c && c->unit == Unit::Duration ? exact_span(amount) : n(amount);
}

Table counters_table(const std::vector<CounterRow>& rows, const std::vector<ServiceMark>& marks) {
    Table t{{"counter", "total"}, {}};
    for (const ServiceMark& m : marks) t.header.push_back("since " + m.name + " (" + local_time(m.at).substr(0, 16) + ")");
    for (const CounterRow& r : rows) {
        const CounterName* c = counter_named(r.code);
        const auto text = [&](std::int64_t v) { return c && c->unit == Unit::Duration ? span(v) : n(v); };
        std::vector<std::string> cells{std::string(c ? c->label : r.code), text(r.total)};
        for (const std::int64_t v : r.since) cells.push_back(text(v));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

}  // namespace history
