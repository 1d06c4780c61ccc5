#pragma once
// A thin hold on the SQLite C library: a connection and its prepared statements,
// each released with its owner; a failed call throws with SQLite's own words.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace history {

class SqlError : public std::runtime_error {
public:
    SqlError(int code, const std::string& what) : std::runtime_error(what), code_(code) {}
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_CORRUPT, ...).
    int code() const { return code_ & 0xff; }

private:
    int code_;
};

class Db {
public:
    enum class Mode { Write, Read };
    // Opens (creating it for writing); throws SqlError when it cannot.
    Db(const std::string& path, Mode mode);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(std::string_view sql);
    // Ends the transaction in progress, if any, whatever state the connection is in.
    void rollback() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    // The first column of the first row of a query, as an integer (0 when there is none).
    std::int64_t number(std::string_view sql);
    std::string text(std::string_view sql);
    sqlite3* handle() { return db_; }
    [[noreturn]] void fail(int code) const;

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Db& db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds from the first parameter on, in order.
    template <class... Values>
    Statement& bind(const Values&... values) {
        sqlite3_reset(st_);
        sqlite3_clear_bindings(st_);
        int i = 0;
        (put(++i, values), ...);
        return *this;
    }
    // The next row; false when there is none. A statement that has run out is reset.
    bool step();
    // Runs a statement that gives no rows.
    void run() {
        while (step()) {
        }
    }

    bool null(int column) const { return sqlite3_column_type(st_, column) == SQLITE_NULL; }
    std::int64_t number(int column) const { return sqlite3_column_int64(st_, column); }
    std::optional<std::int64_t> maybe(int column) const {
        if (null(column)) return std::nullopt;
        return number(column);
    }
    std::string text(int column) const;
    int columns() const { return sqlite3_column_count(st_); }

private:
    void put(int i, std::int64_t v);
    void put(int i, int v) { put(i, std::int64_t{v}); }
    void put(int i, std::string_view v);
    void put(int i, const std::string& v) { put(i, std::string_view(v)); }
    void put(int i, const char* v) { put(i, std::string_view(v)); }
    void put(int i, std::nullopt_t);
    template <class T>
    void put(int i, const std::optional<T>& v) {
        if (v)
            put(i, *v);
        else
            put(i, std::nullopt);
    }

    Db& db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace history
