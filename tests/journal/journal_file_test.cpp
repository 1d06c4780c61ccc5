// The journal's file: appended line by line, rotated at its size; where it lives; its stamps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "journal/journal_file.h"
#include "journal/stamps.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

std::string contents(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The limit of 33 bytes is three lines of ten characters with their newlines, 3 * 11. A file may
// reach the limit exactly; the append that would pass it first moves the file to ".1" and then
// starts a new one.
TEST(JournalFile, AppendsAndKeepsOneOldFileAtTheLimit) {
    // The process id keeps test runs at the same time apart, and the removal clears what an
    // earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("journal_file_test_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path path = dir / "state" / "journal.log";  // the folder is made
    std::ofstream older;
    {
        journal::JournalFile file(path.string(), 33);
        ASSERT_TRUE(file.ok()) << file.reason();
        for (const char* line : {"one 456789", "two 456789"}) EXPECT_TRUE(file.append(line));
        // Read while the journal file is still open, so an append must have reached the file by
        // the time it returns.
        EXPECT_EQ(contents(path), "one 456789\ntwo 456789\n");
    }
    {
        journal::JournalFile file(path.string(), 33);  // appends to what is there
        EXPECT_TRUE(file.append("three 6789"));
        EXPECT_EQ(contents(path), "one 456789\ntwo 456789\nthree 6789\n");
        EXPECT_TRUE(file.append("four 56789"));  // 44 bytes would pass 33
        EXPECT_EQ(contents(path.string() + ".1"), "one 456789\ntwo 456789\nthree 6789\n");
        EXPECT_EQ(contents(path), "four 56789\n");
        for (const char* line : {"five 56789", "six 456789", "seven 789"}) EXPECT_TRUE(file.append(line));
        // The second rotation replaces the first ".1", so lines one to three are gone. "seven 789"
        // makes 10 bytes with its newline, and 33 + 10 passes the limit.
        EXPECT_EQ(contents(path.string() + ".1"), "four 56789\nfive 56789\nsix 456789\n");
        EXPECT_EQ(contents(path), "seven 789\n");
    }
    fs::remove_all(dir);
}

// Sessions sharing one file: each rotates on the file's real size, not on what it wrote
// itself, and one whose file another renamed goes on in the new one.
TEST(JournalFile, SharedBySessions) {
    const fs::path dir = fs::temp_directory_path() / ("journal_file_shared_" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path path = dir / "journal.log";
    journal::JournalFile a(path.string(), 33), b(path.string(), 33);
    for (journal::JournalFile* f : {&a, &b, &a}) EXPECT_TRUE(f->append(f == &a ? "a 3456789" : "b 3456789"));
    EXPECT_TRUE(b.append("b 3456789"));  // 40 bytes would pass 33
    EXPECT_EQ(contents(path.string() + ".1"), "a 3456789\nb 3456789\na 3456789\n");
    EXPECT_EQ(contents(path), "b 3456789\n");
    EXPECT_TRUE(a.append("a 3456789"));
    EXPECT_EQ(contents(path), "b 3456789\na 3456789\n");
    fs::remove_all(dir);
}

TEST(JournalFile, DefaultPlace) {
    struct Case {
        const char* xdg_state_home;
        const char* home;
        std::string path;
    };
    // XDG_STATE_HOME counts only as an absolute path. Unset, empty or relative, it gives way to
    // .local/state under the home folder, and with neither variable the path is empty.
    for (const Case& c : {Case{"/var/state", "/home/op", "/var/state/polisher/journal.log"},
                          Case{nullptr, "/home/op", "/home/op/.local/state/polisher/journal.log"},
                          Case{"", "/home/op", "/home/op/.local/state/polisher/journal.log"},
                          Case{"relative/state", "/home/op", "/home/op/.local/state/polisher/journal.log"},
                          Case{nullptr, nullptr, ""}})
        EXPECT_EQ(journal::default_path(c.xdg_state_home, c.home), c.path) << (c.xdg_state_home ? c.xdg_state_home : "-");
}

TEST(Stamps, VirtualFromAFixedStartAndLocalWithItsOffset) {
    EXPECT_EQ(journal::virtual_stamp(0ms), "2000-01-01T00:00:00.000");
    // 3500 ms carries into the seconds: two minutes and 3.5 s give 00:02:03.500. The 25 hours
    // below carry into the next day.
    EXPECT_EQ(journal::virtual_stamp(2min + 3500ms), "2000-01-01T00:02:03.500");
    EXPECT_EQ(journal::virtual_stamp(hours(25) + 7ms), "2000-01-02T01:00:00.007");
    const char* before = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    const auto t = system_clock::time_point(seconds(1766396467) + milliseconds(254));  // 2025-12-22T09:41:07.254Z
    // POSIX zone strings count hours west of UTC as positive, so CET-1 lies an hour ahead and
    // stamps +01:00, and EST5 stamps -05:00.
    for (const auto& [zone, stamp] : {std::pair{"UTC0", "2025-12-22T09:41:07.254+00:00"},
                                      std::pair{"CET-1", "2025-12-22T10:41:07.254+01:00"},
                                      std::pair{"EST5", "2025-12-22T04:41:07.254-05:00"}}) {
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ before the stamp is formed.
        tzset();
        EXPECT_EQ(journal::local_stamp(t), stamp) << zone;
    }
    // TZ belongs to the whole process, so it is put back for later tests. The pointer, not the
    // copy, tells an unset TZ from an empty one.
    if (before) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
