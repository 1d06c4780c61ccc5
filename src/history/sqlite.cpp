#include "history/sqlite.h"

namespace history {

Db::Db(const std::string& path, Mode mode) {
    const int flags = mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlError(rc, what);
    }
    sqlite3_extended_result_codes(db_, 1);
}

Db::~Db() { sqlite3_close(db_); }

void Db::fail(int code) const { throw SqlError(code, sqlite3_errmsg(db_)); }

void Db::exec(std::string_view sql) {
    const std::string s(sql);
    if (const int rc = sqlite3_exec(db_, s.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) fail(rc);
}

std::int64_t Db::number(std::string_view sql) {
    Statement st(*this, sql);
    return st.step() ? st.number(0) : 0;
}

std::string Db::text(std::string_view sql) {
    Statement st(*this, sql);
    return st.step() ? st.text(0) : std::string{};
}

Statement::Statement(Db& db, std::string_view sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
    if (rc != SQLITE_OK) db.fail(rc);
}

Statement::~Statement() { sqlite3_finalize(st_); }

bool Statement::step() {
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    sqlite3_reset(st_);
    if (rc != SQLITE_DONE) db_.fail(rc);
    return false;
}

std::string Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, column));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st_, column))) : std::string{};
}

void Statement::put(int i, std::int64_t v) { sqlite3_bind_int64(st_, i, v); }
void Statement::put(int i, std::string_view v) {
    sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}
void Statement::put(int i, std::nullopt_t) { sqlite3_bind_null(st_, i); }

}  // namespace history
