#pragma once
// The machine on a virtual clock and virtual window timers, over a recorded
// port (the simulated card, or a scripted stand-in), with a view that notes
// every change together with how far the port trace had got at that moment.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controller/trace.h"
#include "hardware/bus.h"
#include "hardware/bus_trace.h"
#include "hardware/recording_port.h"
#include "machine/testing.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "support/scripted_port.h"

namespace machine_test {

using machine::Colour;
using machine::Window;
using namespace std::chrono_literals;

class RecordingView final : public machine::View {
public:
    explicit RecordingView(const hardware::RecordingPort& recorder) : recorder_(recorder) {}

    struct Event {
        std::string text;
        std::size_t trace_at;  // length of the port trace when it happened
    };
    std::vector<Event> events;
    int quits = 0;

    void created(Window w) override { note("created " + name(w)); }
    void destroyed(Window w) override { note("destroyed " + name(w)); }
    void shown(Window w) override { note("shown " + name(w)); }
    void caption(Window w, std::string_view control, const std::string& text) override {
        note("caption " + name(w) + " " + std::string(control) + " " + text);
    }
    void colour(Window w, std::string_view control, Colour c) override {
        note("colour " + name(w) + " " + std::string(control) + (c == Colour::Red ? " red" : " face"));
    }
    void repaint(Window w, std::string_view control) override { note("repaint " + name(w) + " " + std::string(control)); }
    void print(Window w, const std::string& text, bool end_line) override {
        note("print " + name(w) + " " + text + (end_line ? " /" : ""));
    }
    void status(Window w, const std::string& text) override { note("status " + name(w) + " " + text); }
    void paint_now() override { note("paint"); }
    void quit() override {
        ++quits;
        note("quit");
    }

    // The first event with this text, or nullptr.
    const Event* find(std::string_view text) const {
        for (const Event& e : events)
            if (e.text == text) return &e;
        return nullptr;
    }
    std::size_t count_prefix(std::string_view prefix) const {
        std::size_t n = 0;
        for (const Event& e : events)
            if (std::string_view(e.text).substr(0, prefix.size()) == prefix) ++n;
        return n;
    }

private:
    static std::string name(Window w) { return std::string(machine::name_of(w)); }
    void note(std::string text) { events.push_back({std::move(text), recorder_.text().size()}); }
    const hardware::RecordingPort& recorder_;
};

// Serial port 2 for the scripted card: the tests flip the switch lines by hand.
class SwitchLines final : public platform::ModemLinesFactory {
public:
    platform::LineCounts counts;
    bool missing = false;
    int opens = 0;
    int closes = 0;

    std::unique_ptr<platform::ModemLines> lines(int) override { return std::make_unique<Lines>(*this); }

private:
    struct Lines final : platform::ModemLines {
        explicit Lines(SwitchLines& f) : f(f) {}
        bool open(std::string& reason) override {
            if (f.missing) {
                reason = "no such device";
                return false;
            }
            ++f.opens;
            return true;
        }
        void close() override { ++f.closes; }
        std::optional<platform::LineCounts> read() override { return f.counts; }
        std::string device() const override { return "test serial port 2"; }
        SwitchLines& f;
    };
};

// A trajectory load as the chip received it.
struct Load {
    hardware::Long acceleration, velocity, position;
    bool operator==(const Load&) const = default;
};

// The absolute trajectory loads of one chip in a stretch of trace, in order.
std::vector<Load> trajectory_loads(std::string_view trace, int chip);
// The commands of a stretch of trace with their data, status reads left out.
std::vector<std::string> commands(std::string_view trace);
// The next desired and real positions a scripted card will deliver, in that order.
void script_positions(test_support::ScriptedPort& card, hardware::Long desired, hardware::Long real);

template <class Card>
struct RigBase {
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    Card card{clock};
    hardware::RecordingPort recorder{card};
    hardware::Bus bus{recorder, clock};
    RecordingView view{recorder};

    std::size_t mark() const { return recorder.text().size(); }
    std::string_view trace_since(std::size_t at) const { return std::string_view(recorder.text()).substr(at); }
    void run_for(platform::Duration d) { timers.run_until(clock.now() + d); }
};

// The machine on the simulated card, started (or left to the test to start, for
// what must watch start-up itself).
struct SimRig : RigBase<simulator::Card> {
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};
    machine::Parts& m = machine::testing::parts(machine);
    machine::Screens& screens = machine.screens();
    enum Start { Started, Not_Started };
    explicit SimRig(Start start = Started) {
        if (start == Started) machine.Main();
    }
};

// The machine on a scripted card (every chip ready with its trajectory complete
// unless told otherwise), started.
struct ScriptedRig : RigBase<test_support::ScriptedPort> {
    SwitchLines serial;
    machine::Machine machine{bus, timers, serial, view, "Scripted card"};
    machine::Parts& m = machine::testing::parts(machine);
    machine::Screens& screens = machine.screens();
    ScriptedRig() { machine.Main(); }

    // The next desired and real positions the chip will deliver, in that order.
    void positions(hardware::Long desired, hardware::Long real);
};

// The fixture of the machine tests: a started machine with one window shown,
// and `settle_ms` of its timers run before each test.
template <class Rig, Window shown, int settle_ms>
struct OnWindow : ::testing::Test {
    Rig r;
    void SetUp() override {
        r.machine.show(shown);
        if constexpr (settle_ms > 0) r.run_for(std::chrono::milliseconds(settle_ms));
    }
    void click(std::string_view control, int times = 1) {
        for (int i = 0; i < times; ++i) ASSERT_TRUE(r.machine.click(shown, control)) << control;
    }
    long long var(std::string_view name) { return *r.machine.variable(name); }
    bool timer(std::string_view name) { return r.screens.timer_enabled(shown, name).value_or(false); }
    std::string readout(std::string_view control) { return r.screens.caption(shown, control); }
};

}  // namespace machine_test
