#pragma once
// The history's views as rows of text, worded once for the window, the CSV export
// and the scripts' checks.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "history/reader.h"

namespace history {

using Stamp = std::function<std::string(Ms)>;
// Local time with its offset, to the millisecond: "2027-01-02T07:15:03.250+01:00".
std::string local_time(Ms t);
// Local time to the second, for reading on a screen: "2027-01-02 07:15:03".
std::string screen_time(Ms t);
// UTC without an offset, as a scripted session's virtual clock reads: "2000-01-01T00:02:03.500".
std::string utc_time(Ms t);
// "2:25:21": hours, minutes, seconds.
std::string span(Ms d);
// "2:25:21.042".
std::string exact_span(Ms d);

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

std::vector<std::string> run_header();
std::vector<std::string> run_cells(const RunRow& r, const Stamp& stamp);
// One field of a run by its name in scripts ("end-reason"), or nullopt for an unknown name.
std::optional<std::string> run_field(const RunRow& r, std::string_view field, const Stamp& stamp);
std::span<const std::string_view> run_fields();

Table totals_table(const std::vector<Total>& totals, Period p);
// Rows: the counters; columns: the total, then the amount since each mark.
Table counters_table(const std::vector<CounterRow>& rows, const std::vector<ServiceMark>& marks);
// A counter's amount as the scripts compare it: a count, or an exact span.
std::string counter_text(std::string_view code, std::int64_t amount);

}  // namespace history
