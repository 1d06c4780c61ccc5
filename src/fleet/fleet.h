#pragma once
// What the dashboard knows of the shop: one record per machine, from the status and event
// messages on the broker. Those messages are outside input: a message that is too large,
// is not a JSON object, or names a machine in anything but a host name's letters is dropped
// and counted; a field of the wrong kind is left out as if it were missing.
#include <QJsonObject>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

namespace fleet {

using Clock = std::chrono::system_clock;

constexpr std::size_t message_limit = 16 * 1024;  // bytes of one message
constexpr std::size_t machine_limit = 1000;       // machines known at once
constexpr std::size_t recent_events = 100;        // kept per machine
constexpr std::size_t name_limit = 64;

struct Event {
    Clock::time_point received;
    QString at;    // the machine's own time stamp, as it sent it
    QString kind;  // "run_ended", "alarm", ...
    QString text;  // in the machine's words
};

struct Machine {
    std::string name;
    bool online = false;
    Clock::time_point since;  // when it was last seen to go online or offline
    QJsonObject status;       // the last status, as sent
    std::deque<Event> events; // newest first
};

class Fleet {
public:
    // A message on `topic` ("polisher/NAME/status" or ".../event"); the machine it changed, if any.
    std::optional<std::string> take(const std::string& topic, const std::string& payload, Clock::time_point now);

    const std::map<std::string, Machine>& machines() const { return machines_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    std::optional<std::string> status(const std::string& name, const QJsonObject& o, Clock::time_point now);
    std::optional<std::string> event(const std::string& name, const QJsonObject& o, Clock::time_point now);
    Machine* find_or_add(const std::string& name, Clock::time_point now);

    std::map<std::string, Machine> machines_;
    std::uint64_t dropped_ = 0;
};

// The machine's name in a topic "polisher/NAME/KIND", and KIND; nothing when it is not one of ours.
std::optional<std::pair<std::string, std::string>> split_topic(const std::string& topic);

}  // namespace fleet
