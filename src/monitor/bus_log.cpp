#include "monitor/bus_log.h"

namespace monitor {

void BusLog::add(platform::Duration time, const controller::BusLine& line, bool timed_out) {
    ++changes_;
    if (line.kind == controller::BusLine::Kind::Status && !timed_out && !ring_.empty()) {
        BusEntry& last = ring_[oldest_ == 0 ? ring_.size() - 1 : oldest_ - 1];
        if (last.line == line) {
            ++last.count;
            return;
        }
    }
    if (ring_.size() < capacity_) {
        ring_.emplace_back(time, line, timed_out, 1u);  // made in place: no copy read back from the stack
        return;
    }
    BusEntry& e = ring_[oldest_];
    if (++oldest_ == capacity_) oldest_ = 0;
    ++dropped_;
    e.time = time;
    e.line = line;
    e.count = 1;
    e.timed_out = timed_out;
}

const BusEntry* BusLog::entry(std::uint64_t n) const {
    if (n < dropped_ || n - dropped_ >= ring_.size()) return nullptr;
    return &at(static_cast<std::size_t>(n - dropped_));
}

std::string entry_text(const BusEntry& e) {
    std::string text = e.line.text();
    if (e.count > 1) text += " (x " + std::to_string(e.count) + ")";
    if (e.timed_out) text += " [busy wait gave up]";
    return text;
}

}  // namespace monitor
