#include "tuning/model.h"

#include <chrono>
#include <memory>
#include <optional>

#include "machine/parts/test_sequence.h"
#include "machine/parts/tuning_tests.h"
#include "monitor/model_signals.h"
#include "platform/mscomm.h"
#include "platform/virtual_timers.h"

namespace tuning {

namespace {

using namespace std::chrono_literals;

// A test never lasts this long on the model: its strokes are bounded.
constexpr platform::Duration longest_test = 1h;

constexpr platform::Duration switch_poll = std::chrono::milliseconds(platform::MSComm::poll_ms);

// The first read of the switches after `now` on the schedule of the one due at `due`
// (an overdue one stays as it is: it is read at once, as the live one would be).
platform::Duration first_read(platform::Duration due, platform::Duration now) {
    if (due <= now) return due;
    return due - (due - now - platform::Duration{1}) / switch_poll * switch_poll;
}


// The simulated machine brought up as the program brings up a card, standing at `real`,
// its chip holding what the live one was last told.
void bring_up(simulator::Card& card, hardware::Bus& bus, controller::Chips& chips, const Live& live, machine::Byte chip) {
    bus.Init_Ports();
    chips.Reset_Controllers([](machine::Byte, const std::string&) {});
    card.push(hardware::axis_of(chip), live.state.axes[chip & 1].Real_Position);
    const controller::Filter& f = live.chips.loaded_filter(chip);
    chips.Load_Filter(chip, f.interval, f.kp, f.ki, f.kd, f.il);
    const controller::Trajectory& t = live.chips.loaded_trajectory(chip);
    chips.Load_Trajectory(chip, t.acceleration, t.velocity, t.position);
}

}  // namespace

std::variant<Capture, std::string> try_on_model(const Live& live, const machine::TestRequest& request) {
    const machine::TestRequest r = machine::as_run(request, live.state);
    platform::VirtualClock clock;
    // Started where the switches' first read falls one poll later, on the live schedule.
    clock.advance_to(live.switch_poll ? first_read(*live.switch_poll, live.now) - switch_poll : live.now);
    platform::VirtualTimers timers(clock);
    simulator::Card card(clock);
    hardware::Bus bus(card, clock);
    controller::Chips chips(bus);

    const hardware::Axis axis = hardware::axis_of(r.chip);
    std::optional<Recorder> recorder;
    monitor::ModelSignals signals(card);
    Capture c;
    bool done = false;
    platform::Duration end{};
    machine::TestSequence sequence(chips, timers,
                                   {.started =
                                        [&] {
                                            recorder.emplace(axis, clock.now(), card.desired_position(axis),
                                                             card.real_position(axis));
                                            signals.start(*recorder);
                                        },
                                    .read = nullptr,
                                    .ended =
                                        [&](machine::TestEnd how, std::optional<std::int64_t> error) {
                                            c.how = how;
                                            c.trip_error = error;
                                            end = clock.now();
                                            done = true;
                                        }});
    // Made after the test's timer, as the program's serial control is: ties fire in that order.
    std::unique_ptr<platform::Timer> switch_reads;
    const auto edges = [&] {
        const platform::LineCounts n = card.switch_edges();
        return r.chip == 0 ? n.carrier_detect : n.clear_to_send;
    };
    std::uint32_t seen = 0;
    if (live.switch_poll) {
        switch_reads = timers.make([&] {
            for (const std::uint32_t now = edges(); seen != now; ++seen) {
                chips.Read_Real_Position(r.chip);
                chips.Define_Home(r.chip);
            }
        });
        switch_reads->set_interval(platform::MSComm::poll_ms);
        switch_reads->set_enabled(true);
    }
    clock.advance_to(live.now);
    if (live.card) {
        card.take_state_of(*live.card);
        bus.take_images(live.bus);
    } else {
        bring_up(card, bus, chips, live, r.chip);
    }
    if (live.plant) card.set_plant(axis, *live.plant);
    chips.take_motion(live.chips);
    seen = edges();  // those the live program has read already
    bus.decode([&](const hardware::BusEvent& e) {
        if (recorder && redefines_home(e, r.chip)) recorder->home_defined(clock.now());
    });
    if (std::string refusal = sequence.start(r); !refusal.empty()) return refusal;
    timers.run_until(clock.now() + longest_test, [&] { return done; });
    if (!done) sequence.end(machine::TestEnd::Stopped);
    signals.stop();
    c.axis = hardware::axis_of(r.chip);
    c.on_model = true;
    c.gains = r.gains;
    c.kind = r.kind;
    c.step = r.step;
    c.strokes = r.strokes;
    const machine::TestSequence::Move& m = sequence.move();
    c.move = recorder->measured(m.from, m.target, m.began);
    c.limit = r.error_limit;
    c.points = recorder->finish(end);
    return c;
}

}  // namespace tuning
