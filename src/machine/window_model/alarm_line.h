#pragma once
// The alarm line above every window's status line: what needs the operator's
// attention, as the usual alarm handling has it. Each message has a severity. A
// warning or an alarm stays until the operator acknowledges it (a click on the
// line, Ctrl+K, or a script's `acknowledge`), even after its cause has gone; one
// whose cause still holds stays listed, acknowledged, until the cause goes. When
// nothing awaits acknowledgement the line shows the newest information (a homing's
// phase, a load confirmed), so that progress never hides an alarm.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace machine {

using platform::Duration;

enum class Severity { Information, Warning, Alarm };
// "information", "warning", "alarm"
std::string_view severity_word(Severity s);

struct Message {
    Severity severity = Severity::Information;
    std::string text;
    Duration at{};  // when it was raised
};

struct Alarm {
    Message message;
    // The condition it stands for ("chip 0 responding"); empty for a momentary one, such as a trip,
    // whose cause is gone as soon as it is told.
    std::string condition;
    bool active = false;  // its condition still holds
    bool acknowledged = false;
};

class AlarmLine {
public:
    // A flood of momentary ones nobody acknowledges (hours of unattended faults) keeps memory flat:
    // past this many the oldest whose cause has gone is dropped.
    static constexpr std::size_t kept = 1000;

    // A momentary warning or alarm; one for a condition holds until clear(condition).
    void raise(Severity severity, std::string text, Duration at, std::string condition = {});
    // The condition no longer holds: its alarm goes once acknowledged (at once if it is).
    void clear(std::string_view condition);
    bool holds(std::string_view condition) const;
    // The newest information; `text` may be rewritten as it goes on (a count of seconds).
    void inform(std::string text, Duration at);
    // What was told is over, and nothing newer is to be said.
    void forget_information() { information_.reset(); }

    // What the line shows: the most severe unacknowledged alarm or warning, the newest first,
    // else the newest information; nothing before anything was told.
    std::optional<Message> shown() const;
    std::size_t unacknowledged() const;
    const std::optional<Message>& information() const { return information_; }
    // Unacknowledged or still holding, in the order raised.
    const std::vector<Alarm>& alarms() const { return alarms_; }
    // Acknowledges the one shown; nothing when no alarm or warning awaits.
    std::optional<Message> acknowledge();
    // The alarms and warnings raised since the last call, in order, for the journal.
    std::vector<Message> take_raised();

private:
    const Alarm* first_unacknowledged() const;
    void drop_settled();

    std::vector<Alarm> alarms_;
    std::optional<Message> information_;
    std::vector<Message> raised_;
};

}  // namespace machine
