#pragma once
// Turns the machine's events into the history's records: the session, each run,
// the alarm line's warnings and alarms with their acknowledgement, and the counters (strokes, and the time each motor, the valve and
// the rotary drive were on). It only watches the event stream and hands plain
// values to the writer; it never asks the machine anything.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "history/records.h"
#include "history/writer.h"
#include "machine/events/events.h"

namespace history {

class Recorder {
public:
    using Tell = std::function<void(const std::string&)>;
    struct Session {
        std::string version;
        std::string card;
        Ms epoch;  // the wall time, in ms since 1970, of the program's clock at zero
    };
    // Begins the session at `now`. `tell` passes the writer's news to the operator.
    Recorder(machine::EventStream& events, Writer& writer, Session session, platform::Duration now, Tell tell);

    // The program is alive at `at` (after each handler): the counters of what is on are brought
    // up to date about once every `sight_period`, and news of the file is passed on.
    void seen(platform::Duration at);
    static constexpr Ms sight_period = 500;
    // Something named was serviced at `at`: its counters start again from there.
    void service_done(const std::string& name, platform::Duration at);
    // The session ends at `at`; `how` when no exit sequence said what ended it.
    void finish(platform::Duration at, const std::string& how);

private:
    struct Run {
        bool on = false;
        std::uint64_t key = 0;
        std::int64_t strokes = 0;
    };
    // Something whose time on is counted.
    struct Meter {
        std::string_view counter;
        bool on = false;
        Ms since = 0;
    };
    Ms ms(platform::Duration at) const;
    void set(Meter& m, bool on, Ms at);
    void bring_up_to_date(Ms at);
    void motor(machine::Axis axis, Ms at);

    Writer& writer_;
    Ms epoch_;
    Tell tell_;
    std::array<Run, 2> runs_{};
    std::array<bool, 2> homing_{};
    std::array<Meter, 4> meters_{Meter{"main-motor"}, Meter{"polish-motor"}, Meter{"valve-open"}, Meter{"rotary-drive"}};
    std::uint64_t next_key_ = 1;
    Ms last_sight_ = 0;
    std::string exit_how_;
    std::string recipe_;    // in force, by name (empty: the built-in defaults)
    std::string settings_;  // in force
    bool finished_ = false;
    std::vector<machine::Subscription> subscriptions_;
};

}  // namespace history
