#pragma once
// Writes the history on a thread of its own, in one transaction per batch, so that
// no handler ever waits for the disk: a record is handed over under a lock and the
// writer commits what has come at least every `batch_period`. A kill loses at most
// the last batch; WAL keeps the file whole.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "history/records.h"
#include "history/sqlite.h"

namespace history {

class Writer {
public:
    static constexpr std::chrono::milliseconds batch_period{250};
    // More records than this waiting (the disk stalled for minutes): the history goes off.
    static constexpr std::size_t queue_limit = 1'000'000;

    // Opens `path` on the writer's thread; sessions found cut off are closed there first.
    explicit Writer(std::string path);
    // Writes what is left, then ends the thread.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void push(Record r);
    // Waits until everything pushed so far is in the file, or the history is off; at most
    // `limit` (false when that was not enough).
    bool flush(std::chrono::milliseconds limit = std::chrono::milliseconds::max());
    // What the operator should be told about the file since the last call, once:
    // "history off: <reason>", or where a damaged file went.
    std::optional<std::string> news();
    bool off() const { return off_.load(std::memory_order_relaxed); }
    const std::string& path() const { return path_; }

private:
    void main();
    void write(std::deque<Record>& batch);
    void close_cut_off();
    void go_off(const std::string& reason);

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Record> queue_;  // grows without moving what it holds
    std::uint64_t pushed_ = 0;   // records handed over
    std::uint64_t done_ = 0;     // records written (or dropped once off)
    bool flushing_ = false;
    bool stopping_ = false;
    std::optional<std::string> news_;
    std::atomic<bool> off_{false};

    // Used by the writer's thread only.
    std::unique_ptr<Db> db_;
    std::int64_t session_ = 0;
    std::unordered_map<std::uint64_t, std::int64_t> runs_;  // a run's key to its row
    std::thread thread_;
};

}  // namespace history
