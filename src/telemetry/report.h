#pragma once
// What a machine tells the shop, built from its event stream alone: a status (retained on
// polisher/MACHINE/status, sent again whenever it changes) and one message per event
// (polisher/MACHINE/event), both JSON as docs/status.schema.json and docs/event.schema.json
// describe them, every fact in the describer's words.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine/events/events.h"
#include "machine/events/run_progress.h"

namespace telemetry {

using platform::Duration;

struct Identity {
    std::string machine;  // the name in the topics
    std::string version;
    std::string card;     // "Simulated card"
};

// The machine's own counters, as its history had them when the session began; the session's
// strokes, trips and run time are added as they happen.
struct Counters {
    std::int64_t strokes_today = 0;
    std::int64_t strokes_total = 0;
    std::int64_t trips_total = 0;
    double run_seconds_total = 0;
};

struct Outgoing {
    std::string topic;
    std::string payload;
    bool status;  // the retained status (QoS 1 too), else an event
};

class Report {
public:
    using Stamp = std::function<std::string(Duration at)>;
    using Send = std::function<void(Outgoing)>;

    // Follows `events` from now on (the outputs as they are now), and tells the program's start.
    // The status carries counters only when the history gave them.
    Report(machine::EventStream& events, machine::Outputs outputs, Identity id, Stamp stamp, Send send, Duration now,
           std::optional<Counters> counters = std::nullopt);

    // The status as it stands; `online` false for a program that ends.
    std::string status(bool online, Duration now) const;
    // The last status of a program that ends, as of its last event.
    std::string final_status() const { return status(false, last_); }
    // What the broker publishes for a program that vanished.
    static std::string will(const Identity& id);
    static std::string status_topic(const std::string& machine) { return "polisher/" + machine + "/status"; }
    static std::string event_topic(const std::string& machine) { return "polisher/" + machine + "/event"; }

private:
    struct Active {
        machine::Message alarm;
    };
    void event(Duration at, const char* kind, const std::string& text, std::string extra = {});
    void changed(Duration now);
    template <class Kind, class F>
    void on(machine::EventStream& events, F f);

    Identity id_;
    Stamp stamp_;
    Send send_;
    std::uint64_t seq_ = 0;
    Duration last_{};
    std::string sent_;  // the last status sent
    std::array<machine::RunRecord, 2> runs_{};
    std::array<machine::HomingPhase, 2> homing_{machine::HomingPhase::Idle, machine::HomingPhase::Idle};
    std::array<hardware::ChipHealth, 2> health_{};
    machine::Outputs outputs_;
    std::string recipe_;  // the recipe in force; empty for the built-in defaults
    std::optional<Counters> counters_;
    std::int64_t counted_ = 0;  // the main run's stroke counter as last seen
    int running_ = 0;           // runs going
    Duration running_since_{};  // since when at least one has been
    std::vector<machine::Message> alarms_;  // raised and not yet acknowledged, in order
    std::vector<machine::Subscription> subscriptions_;
};

}  // namespace telemetry
