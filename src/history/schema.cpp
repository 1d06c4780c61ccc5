#include "history/schema.h"

#include <array>
#include <string>

namespace history {

namespace {

// Times are milliseconds since 1970-01-01 UTC; durations are milliseconds.
constexpr std::array<std::string_view, 3> all_steps{
    // 1: sessions, runs, alarms and the counters.
    R"(CREATE TABLE sessions(
         id INTEGER PRIMARY KEY,
         started INTEGER NOT NULL,
         ended INTEGER,                -- empty while the session runs, or until it is found cut off
         last_seen INTEGER NOT NULL,   -- the last time the session was known to be alive
         version TEXT NOT NULL,
         card TEXT NOT NULL,
         how_ended TEXT,
         pid INTEGER NOT NULL,         -- with boot and process_start: whether it still runs
         boot TEXT NOT NULL,
         process_start INTEGER NOT NULL);
       CREATE TABLE runs(
         id INTEGER PRIMARY KEY,
         session INTEGER NOT NULL REFERENCES sessions(id),
         axis TEXT NOT NULL,
         started INTEGER NOT NULL,
         ended INTEGER,
         strokes_start INTEGER NOT NULL,
         strokes_end INTEGER NOT NULL,
         strokes_planned INTEGER,
         end_reason TEXT,
         peak_error INTEGER NOT NULL DEFAULT 0);
       CREATE INDEX runs_by_start ON runs(started);
       CREATE INDEX runs_open ON runs(session) WHERE ended IS NULL;
       CREATE TABLE alarms(
         id INTEGER PRIMARY KEY,
         session INTEGER NOT NULL REFERENCES sessions(id),
         at INTEGER NOT NULL,
         text TEXT NOT NULL);
       CREATE INDEX alarms_by_time ON alarms(at);
       CREATE TABLE counters(name TEXT PRIMARY KEY, value INTEGER NOT NULL);)",
    // 2: service marks, each with the counters as they stood when it was made.
    R"(CREATE TABLE services(
         id INTEGER PRIMARY KEY,
         name TEXT NOT NULL,
         at INTEGER NOT NULL,
         session INTEGER REFERENCES sessions(id));
       CREATE TABLE service_counters(
         service INTEGER NOT NULL REFERENCES services(id),
         counter TEXT NOT NULL,
         value INTEGER NOT NULL,
         PRIMARY KEY(service, counter));)",
    // 3: the recipe and settings a run ran with, how its end was worded, and alarms' severity
    // and acknowledgement.
    R"(ALTER TABLE runs ADD COLUMN recipe TEXT;
       ALTER TABLE runs ADD COLUMN settings TEXT;
       ALTER TABLE runs ADD COLUMN settings_hash TEXT;
       ALTER TABLE runs ADD COLUMN end_words TEXT;
       ALTER TABLE alarms ADD COLUMN severity TEXT NOT NULL DEFAULT 'alarm';
       ALTER TABLE alarms ADD COLUMN acknowledged INTEGER;)",
};

}  // namespace

std::span<const std::string_view> steps() { return all_steps; }
int latest_version() { return static_cast<int>(all_steps.size()); }

NewerFile::NewerFile(int v)
    : std::runtime_error("it was written by a newer version of the program (history version " + std::to_string(v) +
                         ", this one knows up to " + std::to_string(latest_version()) + "); it is left as it is"),
      version(v) {}

void migrate(Db& db) {
    // Taken before reading the version, so two programs starting at once do not both migrate.
    db.exec("BEGIN IMMEDIATE");
    try {
        const auto version = static_cast<int>(db.number("PRAGMA user_version"));
        if (version > latest_version()) throw NewerFile(version);
        for (int v = version; v < latest_version(); ++v) db.exec(all_steps[static_cast<std::size_t>(v)]);
        if (version != latest_version()) db.exec("PRAGMA user_version = " + std::to_string(latest_version()));
        db.exec("COMMIT");
    } catch (...) {
        db.rollback();
        throw;
    }
}

}  // namespace history
