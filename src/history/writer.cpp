#include "history/writer.h"

#include <map>
#include <utility>

#include "history/file.h"
#include "history/liveness.h"

namespace history {

namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

}  // namespace

Writer::Writer(std::string path) : path_(std::move(path)), thread_([this] { main(); }) {}

Writer::~Writer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Writer::push(Record r) {
    if (off()) return;
    bool full = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(std::move(r));
        ++pushed_;
        full = queue_.size() > queue_limit;
    }
    if (full) wake_.notify_one();
}

bool Writer::flush(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = pushed_;
    flushing_ = true;
    wake_.notify_one();
    const auto done = [&] { return done_ >= target; };
    if (limit == std::chrono::milliseconds::max()) {
        written_.wait(lock, done);
        return true;
    }
    return written_.wait_for(lock, limit, done);
}

std::optional<std::string> Writer::news() {
    const std::lock_guard lock(mutex_);
    return std::exchange(news_, std::nullopt);
}

void Writer::go_off(const std::string& reason) {
    db_.reset();
    const std::lock_guard lock(mutex_);
    off_ = true;
    news_ = "history off: " + reason;
}

void Writer::main() {
    Opened o = open_file(path_);
    if (!o.moved_to.empty()) {
        const std::lock_guard lock(mutex_);
        news_ = "history: " + path_ + " was damaged; it is now " + o.moved_to + " and a new history was begun";
    }
    if (!o.db) go_off(o.off);
    db_ = std::move(o.db);
    if (db_) {
        try {
            close_cut_off();
        } catch (const std::exception& e) {
            go_off(path_ + ": " + e.what());
        }
    }
    std::deque<Record> batch;
    // The session's own row is written at once, not a period later.
    bool first = true;
    for (;;) {
        bool last = false;
        std::uint64_t taken = 0;
        {
            std::unique_lock lock(mutex_);
            if (!std::exchange(first, false))
                wake_.wait_for(lock, batch_period,
                               [this] { return stopping_ || flushing_ || queue_.size() > queue_limit; });
            if (queue_.size() > queue_limit && db_) {
                lock.unlock();
                go_off(path_ + ": the disk does not keep up");
                lock.lock();
            }
            batch.swap(queue_);
            taken = pushed_;
            flushing_ = false;
            last = stopping_;
        }
        if (db_ && !batch.empty()) {
            try {
                write(batch);
            } catch (const std::exception& e) {
                db_->rollback();
                go_off(path_ + ": " + e.what());
            }
        }
        batch.clear();
        {
            const std::lock_guard lock(mutex_);
            done_ = taken;
        }
        written_.notify_all();
        if (last) break;
    }
    db_.reset();
}

// Sessions whose program no longer runs (killed, or the power lost) end as interrupted at
// the last time they were seen, and so do their runs.
void Writer::close_cut_off() {
    Statement open(*db_, "SELECT id, pid, boot, process_start FROM sessions WHERE ended IS NULL");
    std::vector<std::int64_t> cut;
    while (open.step())
        if (!alive({open.number(1), open.text(2), open.number(3)})) cut.push_back(open.number(0));
    if (cut.empty()) return;
    db_->exec("BEGIN IMMEDIATE");
    Statement runs(*db_,
                   "UPDATE runs SET ended = max(started, (SELECT last_seen FROM sessions WHERE id = ?1)), end_reason = ?2 "
                   "WHERE session = ?1 AND ended IS NULL");
    Statement session(*db_, "UPDATE sessions SET ended = last_seen, how_ended = ?2 WHERE id = ?1");
    for (const std::int64_t id : cut) {
        runs.bind(id, reason::interrupted).run();
        session.bind(id, reason::interrupted).run();
    }
    db_->exec("COMMIT");
}

// One transaction. Progress and sightings are kept only as the last of the batch, the
// counters as their sums; those sums are written before a service mark takes its copy.
void Writer::write(std::deque<Record>& batch) {
    Db& db = *db_;
    db.exec("BEGIN IMMEDIATE");
    std::unordered_map<std::uint64_t, std::int64_t> new_runs;
    const auto row = [&](std::uint64_t key) -> std::optional<std::int64_t> {
        if (const auto it = new_runs.find(key); it != new_runs.end()) return it->second;
        if (const auto it = runs_.find(key); it != runs_.end()) return it->second;
        return std::nullopt;
    };
    std::map<std::string_view, std::int64_t> counted;
    std::map<std::uint64_t, RunProgress> progress;
    std::optional<Ms> seen;
    std::vector<std::uint64_t> finished;
    const auto write_counters = [&] {
        Statement add(db,
                      "INSERT INTO counters(name, value) VALUES(?1, ?2) "
                      "ON CONFLICT(name) DO UPDATE SET value = value + excluded.value");
        for (const auto& [name, amount] : counted) add.bind(name, amount).run();
        counted.clear();
    };
    for (Record& r : batch) {
        std::visit(
            Overload{
                [&](const SessionBegun& s) {
                    const ProcessMark me = this_process();
                    Statement(db,
                              "INSERT INTO sessions(started, last_seen, version, card, pid, boot, process_start) "
                              "VALUES(?1, ?1, ?2, ?3, ?4, ?5, ?6)")
                        .bind(s.at, s.version, s.card, me.pid, me.boot, me.started)
                        .run();
                    session_ = sqlite3_last_insert_rowid(db.handle());
                },
                [&](const RunBegun& b) {
                    Statement(db,
                              "INSERT INTO runs(session, axis, started, strokes_start, strokes_end, strokes_planned, "
                              "recipe, settings, settings_hash) VALUES(?1, ?2, ?3, ?4, ?4, ?5, ?6, ?7, ?8)")
                        .bind(session_, b.axis, b.at, b.strokes, b.planned, b.recipe, b.settings, b.settings_hash)
                        .run();
                    new_runs[b.key] = sqlite3_last_insert_rowid(db.handle());
                },
                [&](const RunProgress& p) { progress[p.key] = p; },
                [&](const RunFinished& f) {
                    progress.erase(f.key);
                    if (const auto id = row(f.key))
                        Statement(db,
                                  "UPDATE runs SET ended = ?2, strokes_end = ?3, peak_error = ?4, end_reason = ?5, "
                                  "end_words = ?6 WHERE id = ?1")
                            .bind(*id, f.at, f.strokes, f.peak_error, f.reason, f.words)
                            .run();
                    finished.push_back(f.key);
                },
                [&](const AlarmRaised& a) {
                    Statement(db, "INSERT INTO alarms(session, at, severity, text) VALUES(?1, ?2, ?3, ?4)")
                        .bind(session_, a.at, a.severity, a.text)
                        .run();
                },
                [&](const AlarmAcknowledged& a) {
                    Statement(db,
                              "UPDATE alarms SET acknowledged = ?4 WHERE id = (SELECT min(id) FROM alarms WHERE "
                              "session = ?1 AND at = ?2 AND text = ?3 AND acknowledged IS NULL)")
                        .bind(session_, a.raised, a.text, a.at)
                        .run();
                },
                [&](const Counted& c) { counted[c.counter] += c.amount; },
                [&](const Seen& s) { seen = std::max(seen.value_or(s.at), s.at); },
                [&](const ServiceDone& s) {
                    write_counters();
                    Statement(db, "INSERT INTO services(name, at, session) VALUES(?1, ?2, ?3)")
                        .bind(s.name, s.at, session_)
                        .run();
                    const std::int64_t mark = sqlite3_last_insert_rowid(db.handle());
                    Statement(db,
                              "INSERT INTO service_counters(service, counter, value) SELECT ?1, name, value FROM counters")
                        .bind(mark)
                        .run();
                },
                [&](const SessionFinished& f) {
                    Statement(db, "UPDATE sessions SET ended = ?2, last_seen = max(last_seen, ?2), how_ended = ?3 "
                                  "WHERE id = ?1")
                        .bind(session_, f.at, f.how)
                        .run();
                },
            },
            r);
    }
    write_counters();
    {
        Statement update(db, "UPDATE runs SET strokes_end = ?2 WHERE id = ?1");
        for (const auto& [key, p] : progress)
            if (const auto id = row(key)) update.bind(*id, p.strokes).run();
    }
    if (seen) Statement(db, "UPDATE sessions SET last_seen = max(last_seen, ?2) WHERE id = ?1").bind(session_, *seen).run();
    db.exec("COMMIT");
    runs_.merge(new_runs);
    for (const std::uint64_t key : finished) runs_.erase(key);
}

}  // namespace history
