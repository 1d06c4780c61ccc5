#include "history/file.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>

#include "history/schema.h"
#include "journal/journal_file.h"

namespace history {

namespace {

namespace fs = std::filesystem;

// A second program may hold the file for a moment; it is asked again rather than given up.
constexpr int busy_ms = 5000;

std::unique_ptr<Db> open_checked(const std::string& path) {
    auto db = std::make_unique<Db>(path, Db::Mode::Write);
    db->exec("PRAGMA busy_timeout = " + std::to_string(busy_ms));
    // Reads every page's structure: a file of random bytes or a cut one fails here.
    if (const std::string check = db->text("PRAGMA quick_check"); check != "ok")
        throw SqlError(SQLITE_CORRUPT, "the file is damaged: " + check);
    // Before anything is changed, WAL mode included.
    if (const auto version = static_cast<int>(db->number("PRAGMA user_version")); version > latest_version())
        throw NewerFile(version);
    db->exec("PRAGMA journal_mode = WAL");
    // In WAL mode a commit is never torn; a power loss may lose the last commits only.
    db->exec("PRAGMA synchronous = NORMAL");
    db->exec("PRAGMA foreign_keys = ON");
    migrate(*db);
    return db;
}

bool damaged(const SqlError& e) { return e.code() == SQLITE_CORRUPT || e.code() == SQLITE_NOTADB; }

// Two programs opening one new file at once may find it busy where no busy wait applies (the
// switch to WAL): asked again for as long as a busy wait would.
std::unique_ptr<Db> open_waiting(const std::string& path) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_ms);
    for (;;) {
        try {
            return open_checked(path);
        } catch (const SqlError& e) {
            if (e.code() != SQLITE_BUSY || std::chrono::steady_clock::now() >= until) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

std::string aside_name(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &local);
    return path + ".damaged-" + stamp;
}

Opened open_file(const std::string& path) {
    Opened o;
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ignored;  // a folder that cannot be made shows as the file that cannot be opened
    if (!folder.empty()) fs::create_directories(folder, ignored);
    // A device or a pipe is no database, and must never be moved aside.
    if (fs::exists(path, ignored) && !fs::is_regular_file(path, ignored)) {
        o.off = path + ": not a regular file";
        return o;
    }
    try {
        try {
            o.db = open_waiting(path);
        } catch (const SqlError& e) {
            if (!damaged(e)) throw;
            o.moved_to = aside_name(path);
            if (std::rename(path.c_str(), o.moved_to.c_str()) != 0)
                throw SqlError(SQLITE_CANTOPEN, "it is damaged and cannot be moved aside");
            // Its write-ahead log belongs to it, not to the new file.
            for (const char* suffix : {"-wal", "-shm"}) {
                const std::string from = path + suffix;
                if (fs::exists(from, ignored)) std::rename(from.c_str(), (o.moved_to + suffix).c_str());
            }
            o.db = open_waiting(path);
        }
    } catch (const std::exception& e) {
        o.db.reset();
        o.off = path + ": " + e.what();
    }
    return o;
}

// Beside the journal, in the program's state folder.
std::string default_path(const char* xdg_state_home, const char* home) {
    const std::string journal = journal::default_path(xdg_state_home, home);
    return journal.empty() ? std::string{} : (fs::path(journal).parent_path() / "history.db").string();
}

}  // namespace history
