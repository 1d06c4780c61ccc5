#include "machine/window_model/alarm_line.h"

#include <algorithm>
#include <utility>

namespace machine {

std::string_view severity_word(Severity s) {
    switch (s) {
    case Severity::Information: return "information";
    case Severity::Warning: return "warning";
    case Severity::Alarm: return "alarm";
    }
    return "information";
}

void AlarmLine::raise(Severity severity, std::string text, Duration at, std::string condition) {
    if (!condition.empty() && holds(condition)) return;
    Message m{severity, std::move(text), at};
    raised_.push_back(m);
    alarms_.push_back({std::move(m), std::move(condition), true, false});
    // A momentary one has no cause left to wait for.
    if (alarms_.back().condition.empty()) alarms_.back().active = false;
    if (alarms_.size() > kept)
        if (const auto gone = std::find_if(alarms_.begin(), alarms_.end(), [](const Alarm& a) { return !a.active; });
            gone != alarms_.end())
            alarms_.erase(gone);
}

void AlarmLine::clear(std::string_view condition) {
    for (Alarm& a : alarms_)
        if (a.active && a.condition == condition) a.active = false;
    drop_settled();
}

bool AlarmLine::holds(std::string_view condition) const {
    return std::any_of(alarms_.begin(), alarms_.end(),
                       [&](const Alarm& a) { return a.active && a.condition == condition; });
}

void AlarmLine::inform(std::string text, Duration at) { information_ = Message{Severity::Information, std::move(text), at}; }

const Alarm* AlarmLine::first_unacknowledged() const {
    const Alarm* first = nullptr;
    for (const Alarm& a : alarms_)  // newest last: a later one of the same severity wins
        if (!a.acknowledged && (!first || a.message.severity >= first->message.severity)) first = &a;
    return first;
}

std::optional<Message> AlarmLine::shown() const {
    if (const Alarm* a = first_unacknowledged()) return a->message;
    return information_;
}

std::size_t AlarmLine::unacknowledged() const {
    return static_cast<std::size_t>(std::count_if(alarms_.begin(), alarms_.end(), [](const Alarm& a) { return !a.acknowledged; }));
}

std::optional<Message> AlarmLine::acknowledge() {
    const Alarm* a = first_unacknowledged();
    if (!a) return std::nullopt;
    Message m = a->message;
    alarms_[static_cast<std::size_t>(a - alarms_.data())].acknowledged = true;
    drop_settled();
    return m;
}

std::vector<Message> AlarmLine::take_raised() { return std::exchange(raised_, {}); }

void AlarmLine::drop_settled() {
    std::erase_if(alarms_, [](const Alarm& a) { return a.acknowledged && !a.active; });
}

}  // namespace machine
