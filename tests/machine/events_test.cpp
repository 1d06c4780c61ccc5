// The machine's event stream: delivery, what each part publishes, and that no
// subscriber can reach the bus or the machine.
#include <gtest/gtest.h>

#include <stdexcept>

#include "hardware/hex.h"
#include "machine/events/events.h"
#include "rig.h"

namespace machine_test {
namespace {

using machine::Axis;
using machine::EventStream;
using machine::RunEndReason;

TEST(EventStream, DeliversEachKindToItsSubscribersStampedWithTheClock) {
    test_support::BusRig b;
    EventStream events(b.bus);
    std::vector<std::string> seen;
    machine::Subscription started = events.subscribe<machine::RunStarted>(
        [&](const machine::RunStarted& e, platform::Duration at) {
            seen.push_back("started " + std::to_string(static_cast<int>(e.axis)) + " at " +
                           std::to_string(at.count()));
        });
    machine::Subscription all =
        events.subscribe([&](const machine::Event& e) { seen.push_back("any " + std::to_string(e.what.index())); });

    b.clock.advance_to(std::chrono::nanoseconds(7));
    events.publish(machine::RunStarted{Axis::Polish, 0, {}, {}});
    events.publish(machine::StrokeCounted{Axis::Main, 3});
    started = {};
    events.publish(machine::RunStarted{Axis::Main, 0, {}, {}});
    EXPECT_EQ(seen, (std::vector<std::string>{"started 1 at 7", "any 0", "any 1", "any 0"}));
    EXPECT_TRUE(events.wanted<machine::StrokeCounted>());
    all = {};
    EXPECT_FALSE(events.wanted<machine::StrokeCounted>());
}

TEST(EventStream, ASubscriberMayEndItsOwnSubscriptionWhileServed) {
    test_support::BusRig b;
    EventStream events(b.bus);
    int calls = 0;
    machine::Subscription once;
    once = events.subscribe<machine::RunStarted>([&](const machine::RunStarted&, platform::Duration) {
        ++calls;
        once = {};
    });
    events.publish(machine::RunStarted{Axis::Main, 0, {}, {}});
    events.publish(machine::RunStarted{Axis::Main, 0, {}, {}});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(events.wanted<machine::RunStarted>());
}

// A batch holds the bus transactions until any other event is told, a subscription begins or
// ends, or the machine's handler ends; each comes with its own time.
TEST(EventStream, BusTransactionsComeInBatchesBeforeAnyOtherEvent) {
    test_support::BusRig b;
    EventStream events(b.bus);
    std::vector<std::string> seen;
    machine::Subscription batches = events.subscribe_batches([&](std::span<const machine::TimedTransaction> batch) {
        std::string text = "batch";
        for (const machine::TimedTransaction& t : batch)
            text += " " + hardware::hex_byte(t.bus.value) + " at " + std::to_string(t.at.count());
        seen.push_back(text);
    });
    machine::Subscription started = events.subscribe<machine::RunStarted>(
        [&](const machine::RunStarted&, platform::Duration) { seen.push_back("started"); });
    EXPECT_TRUE(events.wanted<machine::BusTransaction>());
    hardware::Byte value = 0x10;
    const auto bus = [&] {
        b.clock.spend(std::chrono::nanoseconds(1));
        events.publish(machine::BusTransaction{{hardware::BusEventKind::Status, 0, value++}});
    };
    bus();
    bus();
    events.publish(machine::RunStarted{Axis::Main, 0, {}, {}});
    bus();
    machine::Subscription at_once = events.subscribe<machine::BusTransaction>(
        [&](const machine::BusTransaction& t, platform::Duration) { seen.push_back("at once " + hardware::hex_byte(t.bus.value)); });
    bus();  // with someone who takes each at once
    at_once = {};
    bus();
    events.flush();
    events.flush();  // nothing more
    bus();
    batches = {};
    EXPECT_FALSE(events.wanted<machine::BusTransaction>());
    bus();  // nobody wants it
    EXPECT_EQ(seen, (std::vector<std::string>{"batch 10 at 1 11 at 2", "started", "batch 12 at 3", "batch 13 at 4",
                                              "at once 13", "batch 14 at 5", "batch 15 at 6"}));
}

TEST(EventStream, TheBusIsSealedWhileAnEventIsDelivered) {
    test_support::BusRig b;
    EventStream events(b.bus);
    machine::Subscription s = events.subscribe<machine::RunStarted>(
        [&](const machine::RunStarted&, platform::Duration) { b.bus.Read_Status(0); });
    EXPECT_THROW(events.publish(machine::RunStarted{Axis::Main, 0, {}, {}}), std::logic_error);
    EXPECT_EQ(b.trace(), "");
    EXPECT_FALSE(b.bus.sealed());
    b.bus.Read_Status(0);  // and open again afterwards
    EXPECT_NE(b.trace(), "");
}

// Nor ask it: what a subscriber needs comes with the event.
TEST(MachineEvents, ASubscriberCannotActOnTheMachineNorAskIt) {
    const std::pair<const char*, std::function<void(machine::Machine&)>> reaching[] = {
        {"click", [](machine::Machine& m) { m.click(Window::Traj_form, "Stop"); }},
        {"variable", [](machine::Machine& m) { m.variable("Stroke_Counter"); }},
        {"state", [](machine::Machine& m) { m.state(); }},
        {"run", [](machine::Machine& m) { m.run(Axis::Main); }},
        {"outputs", [](machine::Machine& m) { m.outputs(); }},
    };
    for (const auto& [what, reach] : reaching) {
        ScriptedRig r;
        r.machine.show(Window::Traj_form);
        machine::Subscription s = r.machine.events().subscribe<machine::PositionsRead>(
            [&](const machine::PositionsRead&, platform::Duration) { reach(r.machine); });
        const std::size_t at = r.mark();
        EXPECT_THROW(r.m.homing.Position_Monitor_Timer(), std::logic_error) << what;
        EXPECT_EQ(commands(r.trace_since(at)),
                  (std::vector<std::string>{"chip 0: RDDP 08 read 00 00 00 00", "chip 0: RDRP 0A read 00 00 00 00"}))
            << what;
        EXPECT_NO_THROW(r.machine.variable("Stroke_Counter")) << what;  // between events it may
    }
}

// The run events (and chip health) of one run, as text.
std::vector<std::string> run_story(machine::EventStream& events, const std::function<void()>& act) {
    // The subscription lives as long as this call, so the story holds only what act causes. The
    // lambda refers to the local story and name tables, which must therefore outlive it.
    std::vector<std::string> story;
    const char* axes[] = {"main", "polish"};
    // Indexed by the number of the RunEndReason, as axes is by that of the Axis, so the order here
    // must follow the enumerators.
    const char* reasons[] = {"stroke limit", "following error", "chip not responding", "operator", "window closed",
                             "exit"};
    auto sub = events.subscribe([&](const machine::Event& e) {
        if (auto* s = std::get_if<machine::RunStarted>(&e.what)) story.push_back(std::string("started ") + axes[int(s->axis)]);
        if (auto* c = std::get_if<machine::StrokeCounted>(&e.what)) story.push_back("stroke " + std::to_string(c->count));
        if (auto* h = std::get_if<machine::ChipHealthChanged>(&e.what))
            story.push_back("chip " + std::to_string(h->chip) + (h->health.responding ? " responding" : " silent"));
        // The error is optional. A present value is printed even when it is 0, so "stroke limit 0"
        // and a plain "operator" tell the two kinds of ending apart.
        if (auto* n = std::get_if<machine::RunEnded>(&e.what))
            story.push_back(std::string("ended ") + axes[int(n->axis)] + ": " + reasons[int(n->reason)] +
                            (n->following_error ? " " + std::to_string(*n->following_error) : ""));
    });
    act();
    return story;
}

TEST(MachineEvents, RunsTellTheirStartStrokesAndWhyTheyEnd) {
    struct Case {
        const char* name;
        const char* button;
        std::function<void(ScriptedRig&)> end;
        std::vector<std::string> story;
    };
    // Sets the positions the scripted card will answer and calls the stroke routine directly
    // instead of waiting for its timer. The error is the second position less the first, so (0,
    // 8001) gives 8001, one past the limit.
    auto tick_main = [](ScriptedRig& r, hardware::Long real) {
        r.positions(0, real);
        r.m.stroke_runs.Run_Stroke_Main_Timer();
    };
    const Case cases[] = {
        {"run button", "Run_Main", [](ScriptedRig& r) { r.machine.click(Window::Traj_form, "Run_Main"); },
         {"started main", "ended main: operator"}},
        {"stop", "Run_Polish", [](ScriptedRig& r) { r.machine.click(Window::Traj_form, "Stop"); },
         {"started polish", "ended polish: operator"}},
        {"power down", "Run_Main", [](ScriptedRig& r) { r.machine.click(Window::Traj_form, "Power_Down"); },
         {"started main", "ended main: operator"}},
        {"following error", "Run_Main", [&](ScriptedRig& r) { tick_main(r, 8001); },
         {"started main", "ended main: following error 8001"}},
        {"polish following error", "Run_Polish",
         [](ScriptedRig& r) {
             // Falls one count past the polish axis's limit on the negative side; the story keeps
             // the sign.
             r.positions(0, -1001);
             r.m.stroke_runs.Run_Stroke_Polish_Timer();
         },
         {"started polish", "ended polish: following error -1001"}},
        {"stroke limit", "Run_Main",
         [&](ScriptedRig& r) {
             // With no strokes planned, the first stroke counted is already over the limit, so the
             // story has one stroke before the end.
             r.machine.state().Run_Duration = 0;
             tick_main(r, 0);
             tick_main(r, 0);
         },
         {"started main", "stroke 1", "ended main: stroke limit 0"}},
        {"silent chip", "Run_Main",
         [&](ScriptedRig& r) {
             // A status of 01 makes chip 0 count as silent. The change of health must be told
             // before the end of the run that it causes.
             r.card.statuses(0, {0x01});
             tick_main(r, 0);
         },
         {"started main", "chip 0 silent", "ended main: chip not responding 0"}},
        {"window closed", "Run_Main", [](ScriptedRig& r) { r.machine.close(Window::Traj_form); },
         {"started main", "ended main: window closed"}},
        {"exit", "Run_Main", [](ScriptedRig& r) { r.machine.Shut_Down(); }, {"started main", "ended main: exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRig r;
        r.machine.show(Window::Traj_form);
        // Lets the start-up work pass before run_story subscribes, so it cannot enter the story.
        r.run_for(50ms);
        const auto story = run_story(r.machine.events(), [&] {
            // Pressed inside act, with the subscription already in place, or the "started" line
            // would be missed.
            r.machine.click(Window::Traj_form, c.button);
            c.end(r);
        });
        EXPECT_EQ(story, c.story);
    }
}

// Told at once or in batches: the same transactions, each output switched after the same ones.
TEST(MachineEvents, BusTransactionsAndOutputsAsTheTraceShowsThem) {
    const auto session = [](bool batched) {
        SimRig r;
        r.machine.show(Window::Traj_form);
        std::vector<hardware::BusEvent> seen;
        std::vector<std::string> outputs;
        machine::EventStream& events = r.machine.events();
        auto bus = batched ? events.subscribe_batches([&](std::span<const machine::TimedTransaction> batch) {
            for (const machine::TimedTransaction& t : batch) seen.push_back(t.bus);
        })
                           : events.subscribe<machine::BusTransaction>(
                                 [&](const machine::BusTransaction& t, platform::Duration) { seen.push_back(t.bus); });
        auto switched = events.subscribe<machine::OutputSwitched>([&](const machine::OutputSwitched& o, platform::Duration) {
            outputs.push_back(std::string(o.output == machine::Output::Abrasive_Valve ? "valve" : "drive") +
                              (o.on ? " on" : " off") + (o.by_hand.empty() ? "" : " by " + o.by_hand) + " after " +
                              std::to_string(seen.size()));
        });
        const std::size_t at = r.mark();
        for (const char* control : {"Apply_Abrasive", "Run_Rotary_Drive", "Run_Main", "Apply_Abrasive"})
            EXPECT_TRUE(r.machine.click(Window::Traj_form, control));
        r.run_for(500ms);
        // The exit sequence switches the drive off itself, though a click asked for it.
        r.machine.click(Window::Traj_form, "Exit");
        EXPECT_EQ(seen, hardware::decode(r.trace_since(at))) << batched;
        return outputs;
    };
    const std::vector<std::string> at_once = session(false);
    const std::vector<std::string> words{"valve on by Traj_form.Apply_Abrasive", "drive on by Traj_form.Run_Rotary_Drive",
                                         "valve off by Traj_form.Apply_Abrasive", "drive off"};
    ASSERT_EQ(at_once.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(at_once[i].substr(0, words[i].size()), words[i]);
    EXPECT_EQ(session(true), at_once);
}

// While nobody wants the bus transactions the publisher looks only at the accesses that
// follow a health change; a subscriber of health changes alone must still see each change
// at the access it saw it before: the same changes at the same times as with every access decoded.
TEST(MachineEvents, HealthChangesComeAlikeWithTheBusDecodedOrNot) {
    // Plays one fixed session and returns the health changes with their times in the text, so a
    // change that came one access later would make the two stories differ.
    const auto health_story = [](bool decoded) {
        SimRig r;
        r.machine.show(Window::Traj_form);
        r.run_for(1s);
        std::vector<std::string> story;
        auto health = r.machine.events().subscribe<machine::ChipHealthChanged>(
            [&](const machine::ChipHealthChanged& h, platform::Duration at) {
                story.push_back("chip " + std::to_string(h.chip) + (h.health.responding ? " responding" : " silent") +
                                (h.health.command_error ? ", command error" : "") + " at " +
                                std::to_string(at.count()));
            });
        machine::Subscription bus;
        // The callback does nothing. Its presence alone makes bus transactions wanted, so that
        // each access is decoded. The subscription is declared outside the if so that it lasts for
        // the whole session.
        if (decoded) bus = r.machine.events().subscribe<machine::BusTransaction>([](const auto&, platform::Duration) {});
        // The polish run talks to chip 1, so the stuck chip is met in its traffic. Once the fault
        // is cleared, the Status click and another 300 ms give the machine time to find the chip
        // well again.
        r.card.set_fault(simulator::Fault::Chip1_Stuck_Busy, true);
        r.machine.click(Window::Traj_form, "Run_Polish");
        r.run_for(300ms);
        r.card.set_fault(simulator::Fault::Chip1_Stuck_Busy, false);
        r.machine.click(Window::Traj_form, "Status");
        r.run_for(300ms);
        return story;
    };
    const auto plain = health_story(false);
    // Without this count, two empty stories would pass as equal.
    EXPECT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain, health_story(true));
}

TEST(MachineEvents, HomingGoesThroughItsPhases) {
    SimRig r;
    r.machine.show(Window::Traj_form);
    r.run_for(2s);  // the polish return after start-up
    std::vector<machine::HomingPhase> phases;
    std::optional<hardware::Long> found;
    auto s = r.machine.events().subscribe<machine::HomingPhaseChanged>(
        [&](const machine::HomingPhaseChanged& h, platform::Duration) {
            if (h.axis != Axis::Main) return;
            EXPECT_EQ(h.before, phases.empty() ? machine::HomingPhase::Idle : phases.back());
            phases.push_back(h.phase);
            if (h.phase == machine::HomingPhase::Stopping) found = h.home_position;
        });
    ASSERT_TRUE(r.machine.click(Window::Traj_form, "Seek_Home_Main"));
    r.timers.run_until(r.clock.now() + 60s, [&] { return phases.size() == 4; });
    using enum machine::HomingPhase;
    EXPECT_EQ(phases, (std::vector<machine::HomingPhase>{Seeking, Stopping, Returning, Idle}));
    EXPECT_EQ(found, r.machine.variable("Home_Position_Main"));
}

TEST(MachineEvents, WatchingEverythingLeavesTheTraceAsItIs) {
    auto session = [](bool watched) {
        SimRig r;
        std::size_t seen = 0;
        machine::Subscription s;
        if (watched) s = r.machine.events().subscribe([&](const machine::Event&) { ++seen; });
        r.machine.show(Window::Traj_form);
        for (const char* control : {"Seek_Home_Polish", "Run_Main", "Apply_Abrasive_During_Run"})
            r.machine.click(Window::Traj_form, control);
        r.run_for(3s);
        r.machine.Shut_Down();
        EXPECT_EQ(seen > 0, watched);
        return std::string(r.recorder.text());
    };
    EXPECT_EQ(session(true), session(false));
}

}  // namespace
}  // namespace machine_test
