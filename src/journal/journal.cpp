#include "journal/journal.h"

#include "machine/events/describe.h"

namespace journal {

namespace {

using platform::Duration;

std::string line(const machine::RunEnded& e, Duration at) { return machine::describe(e, at); }
template <class Kind>
std::string line(const Kind& e, Duration) {
    return machine::describe(e);
}

// An alarm is stamped when it was raised: the machine tells it once the handler that raised it is over.
Duration when(const machine::AlarmRaised& e, Duration) { return e.alarm.at; }
template <class Kind>
Duration when(const Kind&, Duration at) {
    return at;
}

}  // namespace

template <class... Kinds>
void Journal::tell(machine::EventStream& events) {
    (subscriptions_.push_back(events.subscribe<Kinds>([this](const Kinds& e, Duration at) {
         if (const std::string text = line(e, at); !text.empty()) write(when(e, at), text);
     })),
     ...);
}

Journal::Journal(machine::Machine& machine, JournalFile& file, Stamp stamp, std::string mark)
    : machine_(machine), file_(file), stamp_(std::move(stamp)), mark_("[" + std::move(mark) + "] ") {
    if (!file_.ok()) went_off();
    machine::EventStream& events = machine.events();
    using namespace machine;
    tell<RunStarted, RunEnded, HomingPhaseChanged, HomingTripped, ChipHealthChanged, SerialFaultChanged, OutputSwitched,
         TestStarted, TestEnded, GainsUsed, FilterLoaded, TrajectoryLoaded, AlarmRaised, AlarmAcknowledged, RecipeFiled, ExitBegun>(
        events);
}

void Journal::write(Duration at, const std::string& text) {
    if (!file_.ok()) return;
    if (!file_.append(stamp_(at) + " " + mark_ + text)) went_off();
}

// A note for the status lines, not an action: it takes effect when the handler now running ends.
void Journal::went_off() { machine_.set_status_note("journal off: " + file_.reason()); }

}  // namespace journal
