#pragma once
// What the machine tells the operator on the alarm line, taken from its events: each
// fact's severity decided here, in one table of cases; its words come from the
// describer. A trip (of a run or a tuning test), a chip that stops answering or misses
// its stroke, a homing whose switch is not seen in time are alarms; a serial fault, a
// command error, a wait for a stop that gave up, the journal going off and a recipe that
// could not be opened or saved are warnings; homing phases, loads from the windows, gains
// put in use from the tuning bench, recipes opened and saved, normal run ends and faults
// that went away are information.
#include <array>
#include <string>

#include "hardware/bus.h"
#include "machine/window_model/alarm_line.h"
#include "machine/events/events.h"

namespace machine {

class Annunciator {
public:
    explicit Annunciator(EventStream& events);

    // After each handler: a homing's seconds counted and its bound checked; `note` (journal
    // off) held as a warning while it is there.
    void update(Duration now, const std::string& note);
    // Whether a homing is looking for its switch (and the line needs updating as time passes).
    bool seeking() const;

    AlarmLine& line() { return line_; }
    const AlarmLine& line() const { return line_; }

private:
    struct Homing {
        HomingPhase phase = HomingPhase::Idle;
        bool sought = false;  // begun by the seek button (not start-up's return of the polish axis)
        Duration since{};     // when the seek began
        Duration bound{};     // how long the seek may look for its switch
    };
    void homing(const HomingPhaseChanged& e, Duration at);
    void health(const ChipHealthChanged& e, Duration at);

    AlarmLine line_;
    std::array<Homing, 2> homing_{};
    std::string note_;
    std::array<Subscription, 11> subscriptions_;
};

}  // namespace machine
