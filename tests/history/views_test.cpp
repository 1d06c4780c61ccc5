// The views of the history: filters and pages against the rows, and every view exported
// as CSV and read back equal to its query.
#include <fstream>
#include <sstream>

#include "fixture.h"
#include "history/csv.h"
#include "history/reader.h"
#include "history/writer.h"

namespace history_test {
namespace {

using history::Ms;
constexpr Ms day = 24 * 3600 * 1000;
constexpr Ms start = 946684800000 + 3 * day;  // a Tuesday, midnight UTC

// RFC 4180 read back: quoted fields with doubled quotes, CRLF between records.
std::vector<std::vector<std::string>> parse_csv(const std::string& text) {
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else if (c == '"') quoted = false;
            else field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.back().push_back(std::exchange(field, {}));
            rows.emplace_back();
            ++i;
        } else {
            field += c;
        }
    }
    rows.pop_back();  // after the last CRLF
    return rows;
}

struct Views : InFolder {
    // Ten days, a session each, with runs of both axes; every seventh one trips.
    void SetUp() override {
        history::Writer w(db);
        const std::vector<std::string> recipes{"12-inch bar", "bar, \"short\"\nsecond line", "=SUM(A1)", ""};
        std::uint64_t key = 1;
        std::int64_t strokes = 0;
        for (int d = 0; d < 10; ++d) {
            const Ms s = start + d * day + 8 * 3600 * 1000;
            w.push(history::SessionBegun{s, "1.0.0", "Simulated card"});
            for (int i = 0; i < 6; ++i, ++key) {
                const Ms at = s + i * 600'000;
                const bool main = i % 3 != 2;
                w.push(history::RunBegun{key, main ? "main" : "polish", at, strokes, main ? std::optional<std::int64_t>(1611) : std::nullopt,
                                         recipes[key % recipes.size()], {}, {}});
                const std::int64_t done = main ? 40 + i : 0;
                w.push(history::Counted{"strokes", done});
                w.push(history::RunFinished{key, at + 300'000, strokes + done, 400 + i,
                                            key % 7 == 0 ? "following-error" : "stroke-limit", {}});
                strokes += done;
            }
            w.push(history::SessionFinished{s + 8 * 3600 * 1000, "Traj_form.Exit"});
            if (d == 4) w.push(history::ServiceDone{"guides", s + 3600 * 1000});
        }
    }
};

TEST_F(Views, FiltersAndPagesGiveTheRowsNewestFirst) {
    history::Reader r(db);
    struct Case {
        history::RunFilter filter;
        std::int64_t count;
    };
    const std::vector<Case> cases{
        {{}, 60},
        {{.axis = "polish"}, 20},
        {{.reason = "following-error"}, 8},
        {{.from = start + 2 * day, .to = start + 4 * day}, 12},
        {{.from = start + 2 * day, .to = start + 4 * day, .axis = "main"}, 8},
        {{.recipe = "12-inch bar"}, 15},
        {{.axis = "none"}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.count(c.filter), c.count);
        std::vector<history::RunRow> all;
        for (std::int64_t at = 0; at < c.count + 7; at += 7)
            for (history::RunRow& row : r.runs(c.filter, at, 7)) all.push_back(std::move(row));
        ASSERT_EQ(static_cast<std::int64_t>(all.size()), c.count);
        for (std::size_t i = 1; i < all.size(); ++i) EXPECT_GT(all[i - 1].started, all[i].started);
    }
}

TEST_F(Views, TotalsPerDayAndWeek) {
    history::Reader r(db);
    const auto days = r.totals(history::Period::Day, {});
    ASSERT_EQ(days.size(), 10u);
    EXPECT_EQ(days.back().begins, start);
    EXPECT_EQ(days.back().runs, 6);
    EXPECT_EQ(days.back().run_time, 6 * 300'000);
    EXPECT_EQ(days.back().session_time, 8 * 3600 * 1000);
    // Tuesday to Sunday, then Monday to Thursday.
    const auto weeks = r.totals(history::Period::Week, {});
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[1].begins, start - day);
    EXPECT_EQ(weeks[1].runs, 36);
    EXPECT_EQ(weeks[0].runs, 24);
    std::int64_t trips = 0;
    for (const auto& w : weeks) trips += w.trips;
    EXPECT_EQ(trips, number(db, "SELECT count(*) FROM runs WHERE end_reason = 'following-error'"));
}

TEST_F(Views, EveryViewExportedReadsBackAsItsQuery) {
    history::Reader r(db);
    history::Table runs{history::run_header(), {}};
    for (const history::RunRow& row : r.runs({}, 0, r.count({}))) runs.rows.push_back(history::run_cells(row, history::local_time));
    const std::vector<std::pair<std::string, history::Table>> views{
        {"runs", runs},
        {"days", history::totals_table(r.totals(history::Period::Day, {}), history::Period::Day)},
        {"weeks", history::totals_table(r.totals(history::Period::Week, {}), history::Period::Week)},
        {"counters", history::counters_table(r.counters(), r.services())},
    };
    for (const auto& [name, table] : views) {
        SCOPED_TRACE(name);
        const std::string file = (dir / (name + ".csv")).string();
        ASSERT_EQ(history::save_csv(file, table), "");
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto rows = parse_csv(text.str());
        ASSERT_EQ(rows.size(), table.rows.size() + 1);
        EXPECT_EQ(rows[0], table.header);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            std::vector<std::string> expected = table.rows[i];
            // A spreadsheet would run it as a formula.
            for (std::string& cell : expected)
                if (cell.starts_with("=")) cell = "'" + cell;
            EXPECT_EQ(rows[i + 1], expected) << i;
        }
    }
    EXPECT_EQ(views[3].second.header.back().substr(0, 12), "since guides");
}

TEST_F(Views, AnExportThatCannotBeWrittenLeavesTheFileAsItWas) {
    const std::string file = (dir / "kept.csv").string();
    std::ofstream(file) << "before";
    fs::permissions(dir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::string error = as_user([&] { return history::save_csv(file, {{"a"}, {{"1"}}}); });
    EXPECT_NE(error.find("cannot write " + file), std::string::npos) << error;
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "before");
    // A device is never replaced.
    EXPECT_NE(history::save_csv("/dev/full", {{"a"}, {{"1"}}}).find("not a regular file"), std::string::npos);
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace history_test
