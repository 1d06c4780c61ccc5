// Opening the history file: the schema brought forward from every earlier version, and
// every kind of file that cannot be used.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>
#include <random>

#include "fixture.h"
#include "history/file.h"
#include "history/reader.h"
#include "history/schema.h"
#include "history/writer.h"

namespace history_test {
namespace {

using history::Db;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file left at `version` by an older program, holding a session and, from version 1 on, a
// finished run and a counter.
void older_file(const std::string& path, int version) {
    Db d(path, Db::Mode::Write);
    for (int v = 0; v < version; ++v) d.exec(history::steps()[static_cast<std::size_t>(v)]);
    d.exec("PRAGMA user_version = " + std::to_string(version));
    if (version == 0) return;
    d.exec("INSERT INTO sessions(started, ended, last_seen, version, card, how_ended, pid, boot, process_start) "
           "VALUES(1000, 9000, 9000, '0.9', 'Simulated card', 'Traj_form.Exit', 1, 'b', 1)");
    d.exec("INSERT INTO runs(session, axis, started, ended, strokes_start, strokes_end, end_reason, peak_error) "
           "VALUES(1, 'main', 2000, 8000, 0, 7, 'operator', 480)");
    d.exec("INSERT INTO counters VALUES('strokes', 7)");
}

TEST_F(InFolder, EveryEarlierVersionIsBroughtForwardKeepingWhatItHolds) {
    for (int version = 0; version < history::latest_version(); ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        fs::remove(db);
        older_file(db, version);
        const history::Opened o = history::open_file(db);
        ASSERT_TRUE(o.db) << o.off;
        EXPECT_EQ(o.db->number("PRAGMA user_version"), history::latest_version());
        EXPECT_EQ(o.db->text("PRAGMA journal_mode"), "wal");
        // Every column of the latest version is there.
        o.db->exec("SELECT recipe, settings, settings_hash FROM runs; SELECT severity, acknowledged FROM alarms; "
                   "SELECT name, at, session FROM services; SELECT service, counter, value FROM service_counters");
        history::Reader r(db);
        EXPECT_EQ(r.count({}), version == 0 ? 0 : 1);
        if (version > 0) {
            const auto run = r.last_run();
            ASSERT_TRUE(run);
            EXPECT_EQ(run->strokes_end, 7);
            EXPECT_EQ(run->reason, "operator");
            EXPECT_EQ(r.counters().front().total, 7);
        }
    }
}

TEST_F(InFolder, OpeningTwiceChangesNothing) {
    history::open_file(db);
    const std::string schema = text(db, "SELECT group_concat(sql, ';') FROM sqlite_master");
    const history::Opened again = history::open_file(db);
    ASSERT_TRUE(again.db);
    EXPECT_EQ(text(db, "SELECT group_concat(sql, ';') FROM sqlite_master"), schema);
}

TEST_F(InFolder, ANewerFileIsLeftAsItIs) {
    {
        Db d(db, Db::Mode::Write);
        d.exec("CREATE TABLE future(x); PRAGMA user_version = 99");
    }
    const std::string before = bytes_of(db);
    const history::Opened o = history::open_file(db);
    EXPECT_FALSE(o.db);
    EXPECT_NE(o.off.find("newer version of the program (history version 99"), std::string::npos) << o.off;
    EXPECT_TRUE(bytes_of(db) == before);
}

TEST_F(InFolder, ADamagedFileIsMovedAsideAndANewOneBegun) {
    std::mt19937 random(25);
    std::string junk(64 * 1024, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    std::ofstream(db, std::ios::binary) << junk;
    const history::Opened o = history::open_file(db);
    ASSERT_TRUE(o.db) << o.off;
    ASSERT_FALSE(o.moved_to.empty());
    EXPECT_EQ(bytes_of(o.moved_to), junk);
    EXPECT_EQ(o.db->number("PRAGMA user_version"), history::latest_version());
}

// A real file cut short in the middle of its pages is damaged too.
TEST_F(InFolder, ACutFileIsMovedAside) {
    {
        const history::Opened o = history::open_file(db);
        o.db->exec("PRAGMA journal_mode = DELETE; CREATE TABLE filler(x); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                   "INSERT INTO filler SELECT randomblob(200) FROM n");
    }
    fs::resize_file(db, fs::file_size(db) / 2 + 100);
    const history::Opened o = history::open_file(db);
    EXPECT_TRUE(o.db) << o.off;
    EXPECT_FALSE(o.moved_to.empty());
}

TEST_F(InFolder, FilesThatCannotBeWrittenTurnTheHistoryOff) {
    history::open_file(db);
    ::chmod(db.c_str(), 0444);
    const std::string before = bytes_of(db);
    std::ofstream(dir / "not-a-folder") << "a file where the folder should be";
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases{
        {db, "readonly"},
        {"/dev/full", "/dev/full: not a regular file"},
        {(dir / "not-a-folder" / "history.db").string(), "unable to open"},
    };
    for (const Case& c : cases) {
        const std::string off = as_user([&] {
            const history::Opened o = history::open_file(c.path);
            return o.db ? std::string("opened") : o.off;
        });
        EXPECT_NE(off.find(c.reason), std::string::npos) << off;
        EXPECT_EQ(off.rfind(c.path, 0), 0u) << off;
    }
    EXPECT_TRUE(bytes_of(db) == before);
}

// The disk fills up while the history is written: the history goes off, the file stays whole.
TEST_F(InFolder, AFullDiskTurnsTheHistoryOffAndLeavesTheFileWhole) {
    history::open_file(db);
    const std::string news = in_child(
        [] {
            const rlimit small{256 * 1024, 256 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, SIG_IGN);
        },
        [&] {
            history::Writer w(db);
            w.push(history::SessionBegun{1, "1.0.0", "Simulated card"});
            for (int i = 0; i < 2000 && !w.off(); ++i) {
                w.push(history::AlarmRaised{i, "alarm", std::string(1000, 'x')});
                if (i % 100 == 0) w.flush();
            }
            return w.news().value_or("still on");
        });
    EXPECT_EQ(news.rfind("history off: " + db + ": ", 0), 0u) << news;
    EXPECT_EQ(text(db, "PRAGMA integrity_check"), "ok");
}

// Another program holding the file for longer than the busy wait.
TEST_F(InFolder, ALockedFileTurnsTheHistoryOff) {
    history::open_file(db);
    Db other(db, Db::Mode::Write);
    other.exec("BEGIN EXCLUSIVE");
    const history::Opened o = history::open_file(db);
    EXPECT_FALSE(o.db);
    EXPECT_NE(o.off.find("locked"), std::string::npos) << o.off;
    other.exec("ROLLBACK");
}

TEST(DefaultPath, BesideTheJournal) {
    EXPECT_EQ(history::default_path("/state", "/home/u"), "/state/polisher/history.db");
    EXPECT_EQ(history::default_path(nullptr, "/home/u"), "/home/u/.local/state/polisher/history.db");
    EXPECT_EQ(history::default_path("relative", nullptr), "");
}

}  // namespace
}  // namespace history_test
