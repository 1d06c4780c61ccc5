#include "floor_loop.h"

#include <chrono>

#include "controller/chips.h"
#include "controller/defaults.h"
#include "hardware/port.h"
#include "hardware/ports.h"
#include "quiet_program.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// Passes every access on to the card and counts it.
struct CountingPort final : hardware::Port {
    explicit CountingPort(hardware::Port& inner) : inner(inner) {}
    void Out32(std::uint16_t address, std::uint8_t value) override {
        ++writes;
        inner.Out32(address, value);
    }
    std::uint8_t Inp32(std::uint16_t address) override {
        ++reads;
        return inner.Inp32(address);
    }
    hardware::Port& inner;
    std::int64_t writes = 0;
    std::int64_t reads = 0;
};

// Keeps the last byte written, reads it back: the least a port access can be.
struct KeepingPort final : hardware::Port {
    void Out32(std::uint16_t, std::uint8_t value) override { kept = value; }
    std::uint8_t Inp32(std::uint16_t) override { return kept; }
    std::uint8_t kept = 0;
};

// A call the compiler cannot see through, as the program's bus cannot see its port.
[[gnu::noinline]] hardware::Port& opaque(hardware::Port& port) {
    asm volatile("" : : "r"(&port) : "memory");
    return port;
}

// The card model stepping on its own between strokes: the samples at the cost the model's
// own loop gives them, with nothing else touching the card. The few accesses that start
// the strokes are counted, to be left out of the floor's calls.
struct Strokes {
    platform::VirtualClock clock;
    simulator::Card card{clock};
    CountingPort port{card};
    hardware::Bus bus{port, clock};
    controller::Chips chips{bus};
    std::int64_t result = 0;

    Strokes() {
        bus.Init_Ports();
        chips.Reset_Controllers([](hardware::Byte, const std::string&) {});
    }
    // Strokes the axis between its default stroke's two ends until the model has stepped it
    // `samples` times, the next stroke started at the first 100 ms tick after the last one ended.
    void run(simulator::Axis axis, controller::Filter f, controller::Trajectory t, std::int64_t samples) {
        const hardware::Byte chip = axis == simulator::Axis::Main ? 0 : 1;
        chips.Load_Filter(chip, f.interval, f.kp, f.ki, f.kd, f.il);
        while (card.samples_stepped(axis) < samples) {
            chips.Load_Trajectory(chip, t.acceleration, t.velocity, t.position);
            chips.Start_Trajectory(chip);
            do clock.advance_to(clock.now() + 100ms);
            while (card.desired_position(axis) != t.position && card.samples_stepped(axis) < samples);
            t.position = -t.position;
        }
        result += card.real_position(axis);
    }
};

}  // namespace

RunCounts count_main_run() {
    using machine::Window;
    platform::VirtualClock clock;
    platform::VirtualTimers timers{clock};
    simulator::Card card{clock};
    CountingPort port{card};
    hardware::Bus bus{port, clock};
    QuietView view;
    machine::Machine m{bus, timers, card.serial(), view, "Simulated card"};
    m.Main();
    m.click(Window::xMain, "Command2");
    m.click(Window::Traj_form, "Run_Main");
    const auto end = clock.now() + 4h;
    while (clock.now() < end && m.screens().timer_enabled(Window::Traj_form, "Run_Stroke_Main").value_or(false))
        timers.run_until(clock.now() + 100ms);
    m.click(Window::Traj_form, "Exit");
    timers.run_until(clock.now() + 1s);
    return {{card.samples_stepped(simulator::Axis::Main), card.samples_stepped(simulator::Axis::Polish)}, port.writes,
            port.reads};
}

std::int64_t floor_loop(const RunCounts& counts) {
    Strokes strokes;
    strokes.run(simulator::Axis::Main, controller::main_filter, controller::main_trajectory, counts.samples[0]);
    strokes.run(simulator::Axis::Polish, controller::polish_filter, controller::polish_trajectory, counts.samples[1]);
    std::int64_t result = strokes.result;
    KeepingPort keeping;
    hardware::Port& port = opaque(keeping);
    for (std::int64_t n = strokes.port.writes; n < counts.writes; ++n)
        port.Out32(hardware::Control_Port, static_cast<std::uint8_t>(n));
    for (std::int64_t n = strokes.port.reads; n < counts.reads; ++n) result += port.Inp32(hardware::Data_Port);
    return result;
}

}  // namespace bench
