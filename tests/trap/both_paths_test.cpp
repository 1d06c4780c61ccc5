// Scripted sessions played twice on the same card model and virtual clock:
// once with the model as the program's port and serial lines, once through the
// program's LinuxPort and LinuxModemLines with the trap serving the model. The
// port accesses must be the same, byte for byte. On that path the program does
// not know the model: a monitor opened there watches the real card's way, from
// what the program reads and writes, and must not add an access of its own.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>

#include "hardware/bus.h"
#include "hardware/linux_port.h"
#include "hardware/recording_port.h"
#include "machine/machine.h"
#include "monitor/monitor.h"
#include "monitor/read_signals.h"
#include "platform/clock.h"
#include "platform/linux_modem_lines.h"
#include "platform/virtual_timers.h"
#include "script/player.h"
#include "simulator/card.h"
#include "pty.h"
#include "trap.h"
#include "windows/monitor_window.h"
#include "windows/qt_view.h"

namespace {

using trap::Pty;

// The home switches as the serial driver would report them.
class CardLines final : public trap::LineSource {
public:
    explicit CardLines(simulator::Card& card) : card_(card) {}
    trap::LineState now() override {
        return {card_.switch_edges(), card_.home_switch(simulator::Axis::Main),
                card_.home_switch(simulator::Axis::Polish)};
    }

private:
    simulator::Card& card_;
};

// The trap serving the card while it lives.
struct Serving {
    Serving(hardware::Port& ports, const std::string& device, trap::LineSource& lines, bool counters) {
        trap::serve_ports(ports);
        trap::serve_lines(device, lines, counters);
    }
    ~Serving() {
        trap::stop_serving_lines();
        trap::stop_serving_ports();
    }
};

struct Played {
    int status = -1;
    std::string trace;
};

struct Path {
    bool through_the_trap;
    bool counters;  // the serial driver keeps transition counters
    bool monitor;   // the monitor open, redrawing between steps
};

Played play(const std::string& file, Path path) {
    const bool through_the_trap = path.through_the_trap;
    std::vector<std::string> errors;
    const auto script = script::load(file, errors);
    EXPECT_TRUE(script) << (errors.empty() ? file : errors.front());
    if (!script) return {};

    platform::VirtualClock clock;
    simulator::Card card{clock};
    hardware::RecordingPort recorder{card};
    CardLines lines{card};
    Pty pty;
    std::optional<Serving> serving;
    std::unique_ptr<hardware::LinuxPort> linux_port;
    std::optional<platform::LinuxModemLinesFactory> serial_device;
    if (through_the_trap) {
        serving.emplace(recorder, pty.name, lines, path.counters);
        std::string reason;
        linux_port = hardware::LinuxPort::open(reason);
        EXPECT_TRUE(linux_port) << reason;
        if (!linux_port) return {};
        serial_device.emplace(pty.name);
    }
    hardware::Port& port = through_the_trap ? static_cast<hardware::Port&>(*linux_port) : recorder;
    platform::ModemLinesFactory& serial =
        through_the_trap ? static_cast<platform::ModemLinesFactory&>(*serial_device) : card.serial();

    hardware::Bus bus{port, clock};
    platform::VirtualTimers timers{clock};
    windows::QtView view;
    machine::Machine machine{bus, timers, serial, view, through_the_trap ? "Interface card" : "Simulated card"};
    view.attach(machine);
    monitor::ReadSignals signal_source{machine.events()};  // as on the real card: no model to read
    std::optional<windows::MonitorWindow> monitor;
    if (path.monitor) {
        monitor.emplace(machine, clock, signal_source, true);
        monitor->open();
    }
    machine.Main();
    script::VirtualPace pace{clock, timers};
    script::Session session{machine, pace, card, path.monitor};
    Played played;
    played.status = script::play(*script, session);
    played.trace = recorder.text();
    if (monitor) {  // it did watch: the bus list and the positions read
        EXPECT_GT(monitor->model()->bus_log().changes(), 0u);
        EXPECT_TRUE(monitor->model()->axis(0).real().last());
    }
    return played;
}

// Where two traces part, with a little of what led there.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream as(a), bs(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool more_a = static_cast<bool>(std::getline(as, la));
        const bool more_b = static_cast<bool>(std::getline(bs, lb));
        if (!more_a && !more_b) return "none";
        if (!more_a || !more_b || la != lb)
            return "line " + std::to_string(line) + ": simulated \"" + (more_a ? la : "(end)") + "\", trapped \"" +
                   (more_b ? lb : "(end)") + "\"";
    }
}

struct Session {
    const char* script;
    bool counters;
    bool monitor = false;  // on the trapped path
};

void PrintTo(const Session& s, std::ostream* os) {
    *os << s.script << (s.counters ? "" : " without counters") << (s.monitor ? " with the monitor" : "");
}

class BothPaths : public testing::TestWithParam<Session> {};

TEST_P(BothPaths, GiveTheSamePortAccesses) {
    const std::string file = std::string(POLISHER_SCRIPTS) + "/" + GetParam().script + ".script";
    const Played simulated = play(file, {false, true, false});
    const Played trapped = play(file, {true, GetParam().counters, GetParam().monitor});
    EXPECT_EQ(simulated.status, 0);
    EXPECT_EQ(trapped.status, 0);
    EXPECT_FALSE(simulated.trace.empty());
    EXPECT_TRUE(simulated.trace == trapped.trace) << first_difference(simulated.trace, trapped.trace);
}

// Start-up; runs with dither and abrasive; homing of both axes over their
// switches, also on a driver without transition counters; the direct commands;
// windows closed and reopened, and the serial port with them; a session with a
// run, homing and manual commands watched by the real card's monitor.
INSTANTIATE_TEST_SUITE_P(Sessions, BothPaths,
                         testing::Values(Session{"startup", true}, Session{"main_run", true}, Session{"session", true},
                                         Session{"homing", true}, Session{"homing", false}, Session{"manual", true},
                                         Session{"navigation", true}, Session{"monitor_session", true, true}),
                         [](const testing::TestParamInfo<Session>& p) {
                             return std::string(p.param.script) + (p.param.counters ? "" : "_without_counters") +
                                    (p.param.monitor ? "_with_the_monitor" : "");
                         });

}  // namespace
