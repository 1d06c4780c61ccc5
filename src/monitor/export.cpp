#include "monitor/export.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace monitor {

std::string csv(std::span<const NamedSignal> named, const ExportSpan& span) {
    // Every signal is sampled at the same times, so their buckets share starts; a signal
    // without a bucket where others have one leaves its cells empty.
    using Cells = std::vector<std::optional<std::pair<std::int64_t, std::int64_t>>>;
    std::map<Duration, Cells> rows;
    for (std::size_t i = 0; i < named.size(); ++i)
        for (const Bucket& b : named[i].signal.history(span.from, span.to, span.column)) {
            Cells& cells = rows[b.start];
            cells.resize(named.size());
            cells[i] = {b.min, b.max};
        }
    std::string out = "time,seconds";
    for (const NamedSignal& s : named) out += "," + s.name + "_min," + s.name + "_max";
    out += '\n';
    for (auto& [start, cells] : rows) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", std::chrono::duration<double>(start - span.start).count());
        out += span.time_of_day(start) + "," + seconds;
        cells.resize(named.size());
        for (const auto& c : cells)
            out += c ? "," + std::to_string(c->first) + "," + std::to_string(c->second) : std::string(",,");
        out += '\n';
    }
    return out;
}

}  // namespace monitor
