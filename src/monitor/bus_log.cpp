#include "monitor/bus_log.h"

namespace monitor {

void BusLog::add(platform::Duration time, const controller::BusLine& line, bool timed_out) {
    ++changes_;
    if (line.kind == controller::BusLine::Kind::Status && !timed_out && !entries_.empty()) {
        BusEntry& last = entries_.back();
        if (last.line == line) {
            ++last.count;
            return;
        }
    }
    entries_.emplace_back(time, line, 1u, timed_out);  // made in place: no copy read back from the stack
    if (entries_.size() > capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
}

const BusEntry* BusLog::entry(std::uint64_t n) const {
    if (n < dropped_ || n - dropped_ >= entries_.size()) return nullptr;
    return &entries_[static_cast<std::size_t>(n - dropped_)];
}

std::string entry_text(const BusEntry& e) {
    std::string text = e.line.text();
    if (e.count > 1) text += " (x " + std::to_string(e.count) + ")";
    if (e.timed_out) text += " [busy wait gave up]";
    return text;
}

}  // namespace monitor
