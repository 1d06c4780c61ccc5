#pragma once
// The bus list's memory: the newest entries in words, at most a fixed number,
// with a status read that repeats the line before it counted into that line.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "controller/bus_lines.h"
#include "platform/clock.h"

namespace monitor {

struct BusEntry {
    platform::Duration time;  // of the first access the line stands for
    controller::BusLine line;
    unsigned count = 1;        // status reads folded into this entry
    bool timed_out = false;    // a busy wait of this chip gave up before this line
};

class BusLog {
public:
    static constexpr std::size_t default_capacity = 10000;
    explicit BusLog(std::size_t capacity = default_capacity) : capacity_(capacity) {}

    void add(platform::Duration time, const controller::BusLine& line, bool timed_out = false);
    const std::deque<BusEntry>& entries() const { return entries_; }
    // Every change so far (an entry added or a count raised): a view redraws when it moves.
    std::uint64_t changes() const { return changes_; }
    // Entries dropped from the front so far: entry number n (counted from the first
    // ever added) is entries()[n - dropped()] while n >= dropped().
    std::uint64_t dropped() const { return dropped_; }
    const BusEntry* entry(std::uint64_t n) const;

private:
    std::size_t capacity_;
    std::deque<BusEntry> entries_;
    std::uint64_t changes_ = 0;
    std::uint64_t dropped_ = 0;
};

// An entry's text as the list shows it: "C5: motor off, ... (x 37)", "... [busy wait gave up]".
std::string entry_text(const BusEntry& e);

}  // namespace monitor
