#pragma once
// What the machine publishes: a typed stream of what it does, for status lines,
// monitors and journals. Each event carries every fact its subscribers need, so
// none of them asks the machine, the bus or the card while it is told. Subscribers
// only watch: while an event is delivered the bus is sealed (a port access throws)
// and the machine takes no operator action, so nothing that subscribes can change
// the bus traffic.
//
// A new kind of event is one struct here, added to EventKind; publishers call
// EventStream::publish, subscribers pick the kinds they want.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "controller/defaults.h"
#include "hardware/axis.h"
#include "hardware/bus.h"
#include "hardware/bus_trace.h"
#include "machine/window_model/alarm_line.h"
#include "machine/state/decisions.h"
#include "machine/state/test_plan.h"
#include "machine/events/recipe_events.h"
#include "platform/clock.h"

namespace machine {

using hardware::Byte;

using hardware::Axis;

// The settings a run strokes with, as they were when it began.
struct RunSettings {
    controller::Trajectory trajectory;
    controller::Filter filter;
};

// A stroke run began (the run button went red). `strokes` is the stroke counter then
// (only the main run counts strokes; the counter carries over between runs), `planned`
// the count the main run ends after (none for the polish run, which has no limit).
struct RunStarted {
    Axis axis;
    Long strokes;
    std::optional<std::int64_t> planned;
    RunSettings settings;
};
// The main run counted a stroke; `count` is the counter after it.
struct StrokeCounted {
    Axis axis;
    Long count;
};
// The main run's stroke limit changed: a run now ends after `planned` strokes.
struct StrokesPlanned {
    std::int64_t planned;
};
enum class RunEndReason {
    Stroke_Limit,         // the main run's stroke count passed the run duration
    Following_Error,      // real minus desired position beyond the axis's limit
    Chip_Not_Responding,  // the axis's chip gave up a busy wait
    Operator,             // the run button again, STOP or MOTOR POWER OFF
    Window_Closed,        // the operator window, with the run's timer, was closed
    Exit,                 // the exit sequence
    Stroke_Deadline,      // the axis's chip did not complete a stroke in the time its profile allows
};
struct RunEnded {
    Axis axis;
    RunEndReason reason;
    Long strokes;  // the stroke counter at the end
    // The following error read on the tick that ended the run (none when the run ended otherwise).
    std::optional<std::int64_t> following_error;
    std::int64_t error_limit;  // the axis's following-error limit, counts
    platform::Duration started;  // when the run began, on the program's clock
    std::int64_t peak_error;     // the largest following error read during the run, counts (magnitude)
};
// Both positions of one axis read back, desired first.
struct PositionsRead {
    Axis axis;
    Long desired;
    Long real;
};
enum class Output { Abrasive_Valve, Rotary_Drive };
struct Outputs {
    bool valve_open = false;
    bool rotary_on = false;
};
// An auxiliary output changed state on the card.
struct OutputSwitched {
    Output output;
    bool on;
    // The control whose click switched it ("Traj_form.Run_Rotary_Drive"); empty when the
    // program switched it itself (a run, the abrasive timer, the exit sequence).
    std::string by_hand;
};
// What the program has seen go wrong with a chip changed.
struct ChipHealthChanged {
    Byte chip;
    hardware::ChipHealth health;
    hardware::ChipHealth before;
};
struct HomingPhaseChanged {
    Axis axis;
    HomingPhase phase;
    HomingPhase before;
    Long home_position;  // where the axis's last switch edge defined home (the real position read then)
    // How long a seek may look for its switch: twice the time to cross the stroke travel
    // (both ends of the axis's target) at the seek's velocity, plus a margin.
    platform::Duration seek_bound;
    bool tripped;  // the homing ended by the trip HomingTripped told just before
};
// A homing ended because the axis's following error passed its limit (motor off, flags cleared);
// the change to Idle that follows says it is this trip's end.
struct HomingTripped {
    Axis axis;
    std::int64_t following_error;  // real minus desired, as read
    std::int64_t error_limit;
};
// The serial control's fault (home switches) changed; empty when it cleared.
struct SerialFaultChanged {
    std::string fault;
};
// One transaction on the chips' bus, from the trace decoder.
struct BusTransaction {
    hardware::BusEvent bus;
};

// A tuning test began on the machine: its first command goes out now.
struct TestStarted {
    Axis axis;
    TestKind kind;
    controller::Filter gains;  // the filter the test runs with
    Long from;                 // the real position it starts from
};
// A tuning test on the machine ended; its last command has gone out.
struct TestEnded {
    Axis axis;
    TestEnd how;
    std::optional<std::int64_t> following_error;  // the error that tripped it
    std::int64_t error_limit;
    std::int64_t peak_error;  // the largest read during the test, by magnitude
    // The move in progress at the end (the last of the test, if it got there): where it
    // started from, its target and when it began.
    Long move_from;
    Long move_target;
    platform::Duration move_began;
};
// The tuning bench's gains became the axis's settings and were loaded into its chip.
struct GainsUsed {
    Axis axis;
    controller::Filter before;
    controller::Filter after;
};
// The operator had an axis's own settings loaded into its chip from a window (an update
// button, a direction box); `by` names the control ("PID_form.Update_PID_Filter_Main").
struct FilterLoaded {
    Axis axis;
    controller::Filter filter;
    std::string by;
};
struct TrajectoryLoaded {
    Axis axis;
    controller::Trajectory trajectory;
    std::string by;
};
// A warning or an alarm appeared on the alarm line.
struct AlarmRaised {
    Message alarm;
};
// The operator acknowledged it; `how` says by what ("Ctrl+K in Traj_form").
struct AlarmAcknowledged {
    Message alarm;
    std::string how;
};

// The exit sequence begins; `how` says what asked for it ("Traj_form.Exit", "signal SIGTERM").
struct ExitBegun {
    std::string how;
};

using EventKind = std::variant<RunStarted, StrokeCounted, StrokesPlanned, RunEnded, PositionsRead, OutputSwitched,
                               ChipHealthChanged, HomingPhaseChanged, HomingTripped, SerialFaultChanged, BusTransaction,
                               ExitBegun, FilterLoaded, TrajectoryLoaded, AlarmRaised, AlarmAcknowledged, TestStarted,
                               TestEnded, GainsUsed, SettingsInForce, RecipeFiled>;

struct Event {
    platform::Duration at;  // on the program's clock
    EventKind what;
};

// A bus transaction and its time, as a batch of them hands it on.
struct TimedTransaction {
    platform::Duration at;
    hardware::BusEvent bus;
};

class EventStream;

// Ends its subscription when destroyed (or when another subscription is moved in).
class Subscription {
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    ~Subscription();

private:
    friend class EventStream;
    Subscription(EventStream* stream, unsigned id) : stream_(stream), id_(id) {}
    EventStream* stream_ = nullptr;
    unsigned id_ = 0;
};

// The stream outlives its subscriptions.
class EventStream {
public:
    // Time stamps come from the bus's clock; the bus is sealed while an event is delivered.
    explicit EventStream(hardware::Bus& bus);
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // Every event, in the order published.
    [[nodiscard]] Subscription subscribe(std::function<void(const Event&)> handler);
    // One kind only.
    template <class Kind>
    [[nodiscard]] Subscription subscribe(std::function<void(const Kind&, platform::Duration at)> handler) {
        return add(index_of<Kind>(), [h = std::move(handler)](const Event& e) { h(std::get<Kind>(e.what), e.at); });
    }

    // The bus transactions alone, a batch at a time: those since the last batch, handed on
    // before any other event is delivered, when a subscription begins or ends, and when the
    // machine's handler ends (flush()). For a subscriber that needs each in the stream's order
    // but not at the port access that made it.
    [[nodiscard]] Subscription subscribe_batches(std::function<void(std::span<const TimedTransaction>)> handler);

    // Whether anyone listens to this kind (publishers may skip building costly events).
    template <class Kind>
    bool wanted() const {
        if constexpr (std::is_same_v<Kind, BusTransaction>)
            if (!batched_.empty()) return true;
        return !lists_[index_of<Kind>()].empty();
    }
    // Built and time-stamped only when someone listens to its kind.
    template <class Kind>
    void publish(Kind what) {
        constexpr std::size_t kind = index_of<Kind>();
        if (lists_[kind].empty()) return;
        deliver(kind, Event{bus_.now(), std::move(what)});
    }
    // While someone watches the bus a transaction comes every few port accesses: it joins the
    // batch, and goes out to those who take it at once in one event kept for them all, with only
    // its time and transaction changed.
    void publish(const BusTransaction& what) {
        const std::size_t kind = index_of<BusTransaction>();
        const bool at_once = !lists_[kind].empty();
        if (!at_once && batched_.empty()) return;
        const platform::Duration at = bus_.now();
        if (!batched_.empty()) {
            batch_.push_back({at, what.bus});
            if (batch_.size() >= batch_limit) flush();
        }
        if (!at_once) return;
        bus_event_.at = at;
        *std::get_if<BusTransaction>(&bus_event_.what) = what;
        deliver(kind, bus_event_);
    }
    // Hands on the batch of bus transactions (see subscribe_batches).
    void flush() {
        if (!batch_.empty()) deliver_batch();
    }
    // Called whenever a subscription began or ended (one callback; empty to stop).
    void on_subscriptions_changed(std::function<void()> changed) { changed_ = std::move(changed); }
    // True while an event is being delivered.
    bool delivering() const { return delivering_ > 0; }

private:
    friend class Subscription;
    template <class Handler>
    struct Entry {
        unsigned id;
        Handler handler;  // empty once unsubscribed during a delivery
    };
    using EventEntry = Entry<std::function<void(const Event&)>>;
    using BatchEntry = Entry<std::function<void(std::span<const TimedTransaction>)>>;
    // A batch is handed on at the latest when it is this long, within a long handler.
    static constexpr std::size_t batch_limit = 4096;
    static constexpr std::size_t kinds = std::variant_size_v<EventKind>;
    template <class Kind, class... All>
    static constexpr std::size_t position(std::variant<All...>*) {
        constexpr bool same[] = {std::is_same_v<Kind, All>...};
        for (std::size_t i = 0; i < sizeof...(All); ++i)
            if (same[i]) return i;
        return sizeof...(All);
    }
    template <class Kind>
    static constexpr std::size_t index_of() {
        constexpr std::size_t i = position<Kind>(static_cast<EventKind*>(nullptr));
        static_assert(i < kinds, "not a kind of EventKind");
        return i;
    }
    void deliver(std::size_t kind, const Event& event);
    void deliver_batch();
    void sweep();
    Subscription add(std::size_t kind, std::function<void(const Event&)> handler);
    void remove(unsigned id);
    // Calls `f` with each list of entries.
    template <class F>
    void each_list(F f) {
        for (std::list<EventEntry>& list : lists_) f(list);
        f(batched_);
    }

    hardware::Bus& bus_;
    std::array<std::list<EventEntry>, kinds> lists_;
    std::list<BatchEntry> batched_;
    std::vector<TimedTransaction> batch_;    // since the last batch was handed on
    std::vector<TimedTransaction> sending_;  // the batch being handed on
    unsigned next_id_ = 1;
    int delivering_ = 0;
    bool emptied_ = false;  // an entry was emptied during a delivery and waits to be dropped
    std::function<void()> changed_;
    Event bus_event_{{}, BusTransaction{}};
    void changed() const {
        if (changed_) changed_();
    }
};

}  // namespace machine
