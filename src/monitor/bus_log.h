#pragma once
// The bus list's memory: the newest entries in words, at most a fixed number,
// with a status read that repeats the line before it counted into that line.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "controller/bus_lines.h"
#include "platform/clock.h"

namespace monitor {

struct BusEntry {
    platform::Duration time;  // of the first access the line stands for
    controller::BusLine line;
    bool timed_out = false;    // a busy wait of this chip gave up before this line
    unsigned count = 1;        // status reads folded into this entry
};

class BusLog;

// The entries a log keeps, oldest first.
class BusEntries {
public:
    class iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = BusEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = const BusEntry*;
        using reference = const BusEntry&;
        iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            const iterator was = *this;
            ++i_;
            return was;
        }
        iterator& operator--() {
            --i_;
            return *this;
        }
        iterator operator--(int) {
            const iterator was = *this;
            --i_;
            return was;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        friend class BusEntries;
        iterator(const BusLog* log, std::size_t i) : log_(log), i_(i) {}
        const BusLog* log_ = nullptr;
        std::size_t i_ = 0;
    };
    explicit BusEntries(const BusLog& log) : log_(log) {}
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    const BusEntry& operator[](std::size_t i) const;
    const BusEntry& front() const { return (*this)[0]; }
    const BusEntry& back() const { return (*this)[size() - 1]; }
    iterator begin() const { return {&log_, 0}; }
    iterator end() const { return {&log_, size()}; }

private:
    const BusLog& log_;
};

class BusLog {
public:
    static constexpr std::size_t default_capacity = 10000;
    explicit BusLog(std::size_t capacity = default_capacity) : capacity_(capacity) {}

    void add(platform::Duration time, const controller::BusLine& line, bool timed_out = false);
    BusEntries entries() const { return BusEntries(*this); }
    // Every change so far (an entry added or a count raised): a view redraws when it moves.
    std::uint64_t changes() const { return changes_; }
    // Entries dropped from the front so far: entry number n (counted from the first
    // ever added) is entries()[n - dropped()] while n >= dropped().
    std::uint64_t dropped() const { return dropped_; }
    const BusEntry* entry(std::uint64_t n) const;

private:
    friend class BusEntries;
    std::size_t capacity_;
    // A ring: a run adds a line every few port accesses, and the newest takes the oldest's place.
    std::vector<BusEntry> ring_;
    std::size_t oldest_ = 0;  // its place in the ring; the newest is just before it
    std::uint64_t changes_ = 0;
    std::uint64_t dropped_ = 0;
    const BusEntry& at(std::size_t i) const { return ring_[(oldest_ + i) % ring_.size()]; }
};

inline std::size_t BusEntries::size() const { return log_.ring_.size(); }
inline const BusEntry& BusEntries::operator[](std::size_t i) const { return log_.at(i); }
inline const BusEntry& BusEntries::iterator::operator*() const { return log_->at(i_); }

// An entry's text as the list shows it: "C5: motor off, ... (x 37)", "... [busy wait gave up]".
std::string entry_text(const BusEntry& e);

}  // namespace monitor
