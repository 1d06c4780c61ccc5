// The program's LinuxPort and LinuxModemLines, run against the trap.
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <ucontext.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <map>
#include <optional>
#include <vector>
#include <memory>

#include "hardware/linux_port.h"
#include "hardware/recording_port.h"
#include "platform/linux_modem_lines.h"
#include "pty.h"
#include "trap.h"

namespace {

using trap::Pty;

using namespace std::chrono_literals;

// Every port keeps the last byte written to it; reads give it back.
class Registers final : public hardware::Port {
public:
    // Takes any port number, so accesses outside the card's two ranges, such as the one to 0x80
    // below, are stored like the rest.
    void Out32(std::uint16_t address, std::uint8_t value) override { bytes_[address] = value; }
    // Reading a port nobody wrote creates its map entry with value 0, so the answer is 0x00; the
    // read of 0x183 in the first test relies on this.
    std::uint8_t Inp32(std::uint16_t address) override { return bytes_[address]; }

private:
    std::map<std::uint16_t, std::uint8_t> bytes_;
};

// Assigning `state` wakes nobody by itself. The trap learns of a new state when it next calls
// now(), which for a waiting TIOCMIWAIT follows a port access or an ioctl on the serving thread.
class SettableLines final : public trap::LineSource {
public:
    trap::LineState now() override { return state; }
    trap::LineState state;
};

class Trapped : public testing::Test {
protected:
    // Serving starts in the constructor body, when all members are built, so the recorder and the
    // card behind it exist before the first port instruction can reach them.
    Trapped() { trap::serve_ports(recorder); }
    // The body runs before the members are destroyed, so the trap lets go of `lines` and
    // `recorder` while they still exist. Some tests have stopped serving already or never served
    // lines, so both calls must accept having nothing to stop.
    ~Trapped() override {
        trap::stop_serving_lines();
        trap::stop_serving_ports();
    }

    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value. A
    // failed open therefore comes back as null, and the caller has to assert on the result before
    // using it.
    std::unique_ptr<hardware::LinuxPort> open_ports() {
        std::string reason;
        auto ports = hardware::LinuxPort::open(reason);
        EXPECT_TRUE(ports) << reason;
        return ports;
    }

    // The pseudo-terminal's modem lines served from `lines`, starting as `first`.
    void serve_pty(trap::LineState first = {}, bool counters = true) {
        // A failing ASSERT leaves only this function, not the test that called it.
        ASSERT_FALSE(pty.name.empty());
        // Set before serving begins, so that `first` is the state the trap starts from and not a
        // later change.
        lines.state = first;
        trap::serve_lines(pty.name, lines, counters);
    }

    // Declared ahead of `recorder`, which is built from it: members are initialised in declaration
    // order.
    Registers card;
    hardware::RecordingPort recorder{card};
    Pty pty;
    SettableLines lines;
};

TEST_F(Trapped, LinuxPortMakesExactlyTheAccessesAsked) {
    auto ports = open_ports();
    ASSERT_TRUE(ports);
    ports->Out32(0x181, 0xFB);
    ports->Out32(0x1A0, 0x02);
    ports->Out32(0x180, 0x00);
    // The values come back through the whole chain: a real IN instruction faults, the trap asks
    // the recorder, and the recorder asks `card`, which kept 0xFB from the write above.
    EXPECT_EQ(ports->Inp32(0x181), 0xFB);
    EXPECT_EQ(ports->Inp32(0x1A0), 0x02);
    EXPECT_EQ(ports->Inp32(0x183), 0x00);
    EXPECT_EQ(recorder.text(), "W 181 FB\nW 1A0 02\nW 180 00\nR 181 FB\nR 1A0 02\nR 183 00\n");
}

// The forms the program does not use today, as the card's 8-bit bus would see them.
TEST_F(Trapped, WideAndImmediateFormsAreByteAccessesInOrder) {
    // The returned port object is a temporary and is gone after this line. The instructions below
    // are issued directly and reach the recorder through the trap alone.
    ASSERT_TRUE(open_ports());
    std::uint64_t rax = 0x1122334455667788;
    // Only eax, the low half of rax, is sent: 0x55667788 goes out as 88, 77, 66 and 55 to ports
    // 0x180 to 0x183, and 0x11223344 must not appear.
    asm volatile("outl %%eax, %%dx" : : "a"(rax), "d"(std::uint16_t{0x180}));
    asm volatile("outw %%ax, %%dx" : : "a"(std::uint16_t{0xBEEF}), "d"(std::uint16_t{0x1A0}));
    // This form carries the port number in the instruction itself, so dx plays no part in it.
    asm volatile("outb %%al, $0x80" : : "a"(std::uint8_t{0x5A}));
    EXPECT_EQ(recorder.text(), "W 180 88\nW 181 77\nW 182 66\nW 183 55\nW 1A0 EF\nW 1A1 BE\nW 080 5A\n");
    // Empties the record but not `card`, so the reads below find the bytes just written.
    recorder.clear();

    struct Read {
        const char* what;
        std::uint64_t before, after;
    };
    std::array<Read, 4> reads{};
    rax = 0xFFFFFFFFFFFFFFFF;
    // The "+a" constraint passes all 64 bits in and out, which makes the untouched part visible. A
    // 32-bit result zero-extends into rax on x86-64, so all ones become 0x55667788; the 16-bit and
    // 8-bit forms below replace only their own bits, giving 0xFFFFFFFFFFFFBEEF and
    // 0xFFFFFFFFFFFFFF66.
    asm volatile("inl %%dx, %%eax" : "+a"(rax) : "d"(std::uint16_t{0x180}));
    reads[0] = {"in eax clears the upper half", 0xFFFFFFFFFFFFFFFF, rax};
    rax = 0xFFFFFFFFFFFFFFFF;
    asm volatile("inw %%dx, %%ax" : "+a"(rax) : "d"(std::uint16_t{0x1A0}));
    reads[1] = {"in ax keeps the rest", 0xFFFFFFFFFFFFFFFF, rax};
    rax = 0xFFFFFFFFFFFFFFFF;
    asm volatile("inb %%dx, %%al" : "+a"(rax) : "d"(std::uint16_t{0x182}));
    reads[2] = {"in al keeps the rest", 0xFFFFFFFFFFFFFFFF, rax};
    rax = 0;
    asm volatile("inb $0x80, %%al" : "+a"(rax));
    reads[3] = {"in al from an immediate port", 0, rax};
    const std::uint64_t expected[] = {0x55667788, 0xFFFFFFFFFFFFBEEF, 0xFFFFFFFFFFFFFF66, 0x5A};
    for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i].after, expected[i]) << reads[i].what;
    EXPECT_EQ(recorder.text(),
              "R 180 88\nR 181 77\nR 182 66\nR 183 55\nR 1A0 EF\nR 1A1 BE\nR 182 66\nR 080 5A\n");
}

int other_faults = 0;
// Moves the saved instruction pointer past the faulting instruction. Without that, returning from
// the handler would run the same hlt again and fault without end.
void skip_the_instruction(int, siginfo_t*, void* context) {
    ++other_faults;
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP] += 1;  // hlt is one byte
}

TEST_F(Trapped, OtherFaultsReachTheHandlerTheProcessSet) {
    auto ports = open_ports();
    ASSERT_TRUE(ports);
    struct sigaction theirs{}, before{};
    theirs.sa_sigaction = skip_the_instruction;
    theirs.sa_flags = SA_SIGINFO;
    // Installed while the trap is already serving. The trap has to remember this handler for
    // foreign faults and still see port faults first: the hlt raises the count to 1, and the Out32
    // after it is served without raising it to 2.
    ASSERT_EQ(sigaction(SIGSEGV, &theirs, &before), 0);
    other_faults = 0;
    asm volatile("hlt");  // privileged: a protection fault that is not a port access
    ports->Out32(0x181, 0x7F);
    EXPECT_EQ(other_faults, 1);
    EXPECT_EQ(recorder.text(), "W 181 7F\n");
    struct sigaction now{};
    // Puts the earlier handler back and collects the current one, which must be the handler the
    // test set, not one belonging to the trap.
    ASSERT_EQ(sigaction(SIGSEGV, &before, &now), 0);
    EXPECT_EQ(now.sa_sigaction, &skip_the_instruction);
}

// Exactly the card's two port ranges are asked for, and a half-granted pair is given back.
TEST_F(Trapped, LinuxPortAsksForTheCardsRangesAndGivesBackWhatItGotOnARefusal) {
    using trap::IopermCall;
    // The fields are first port, number of ports, and 1 to grant or 0 to give back.
    const IopermCall bus{0x180, 4, 1}, aux{0x1A0, 4, 1}, bus_back{0x180, 4, 0};
    struct Case {
        const char* what;
        std::optional<std::size_t> refused;
        int error;
        std::vector<IopermCall> calls;
    };
    // `refused` is the index of the refused call. With 0 nothing has been granted yet, so one call
    // is all there is; with 1 the bus range is already held, so a third call with turn_on 0 must
    // return it.
    for (const Case& c : {Case{"both granted", std::nullopt, 0, {bus, aux}},
                          Case{"bus ports refused for lack of privilege", 0, EPERM, {bus}},
                          Case{"auxiliary ports refused", 1, EPERM, {bus, aux, bus_back}},
                          Case{"no port I/O in the kernel", 0, ENOSYS, {bus}}}) {
        trap::serve_ports(recorder);  // starts the list afresh
        // Has to follow serve_ports and precede open, since the index counts from the next ioperm
        // call.
        if (c.refused) trap::refuse_ioperm(*c.refused, c.error);
        std::string reason;
        const auto ports = hardware::LinuxPort::open(reason);
        EXPECT_EQ(ports != nullptr, !c.refused) << c.what;
        EXPECT_EQ(reason, c.refused ? hardware::LinuxPort::refusal(c.error) : "") << c.what;
        EXPECT_EQ(trap::ioperm_calls(), c.calls) << c.what;
    }
    EXPECT_EQ(recorder.text(), "");  // asking touches no port
}

TEST_F(Trapped, IopermIsTheSystemsAgainOnceTheTrapStops) {
    // From here the answer is the kernel's own, so the test expects to run without the privilege
    // for raw port I/O.
    trap::stop_serving_ports();
    std::string reason;
    EXPECT_EQ(hardware::LinuxPort::open(reason), nullptr);
    EXPECT_NE(reason.find("0x180-0x183"), std::string::npos) << reason;
}

// What LinuxModemLines reports as the lines go through `states`, with or without the driver's counters.
struct LineCase {
    const char* what;
    bool counters;
    std::vector<trap::LineState> states;
    std::vector<platform::LineCounts> reported;
};

// With counters, jumps larger than one must pass through unchanged, such as 1 to 4 for the carrier
// while its level changes once. Without them each level change counts as one: in the fifth state
// the carrier comes on and clear-to-send goes off, so {2, 1} becomes {3, 2}, and the repeated
// sixth state adds nothing.
const LineCase line_cases[] = {
    {"counters as the driver gives them",
     true,
     {{{0, 0}, false, false}, {{1, 0}, true, false}, {{1, 3}, true, true}, {{4, 3}, false, true}},
     {{0, 0}, {1, 0}, {1, 3}, {4, 3}}},
    {"no counters: level changes between reads",
     false,
     {{{0, 0}, false, false}, {{1, 0}, true, false}, {{1, 1}, true, true}, {{2, 1}, false, true},
      {{3, 2}, true, false}, {{3, 2}, true, false}},
     {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 2}, {3, 2}}},
};

TEST_F(Trapped, LinuxModemLinesReportTheServedLines) {
    for (const LineCase& c : line_cases) {
        serve_pty(c.states.front(), c.counters);
        auto modem = platform::LinuxModemLinesFactory(pty.name).lines(2);
        std::string reason;
        ASSERT_TRUE(modem->open(reason)) << c.what << ": " << reason;
        std::vector<platform::LineCounts> reported;
        for (const trap::LineState& s : c.states) {
            // The first pass sets the state the lines were opened with, so its read must report no
            // transitions.
            lines.state = s;
            const auto counts = modem->read();
            ASSERT_TRUE(counts) << c.what;
            reported.push_back(*counts);
        }
        EXPECT_EQ(reported, c.reported) << c.what;
        // Ends this case's serving so the next one can serve the same device with a different
        // `counters` setting.
        trap::stop_serving_lines();
    }
}

// The real port's wake-up: a thread in TIOCMIWAIT makes the descriptor readable on a change.
TEST_F(Trapped, LinuxModemLinesWakeTheLoopWhenALineChanges) {
    auto ports = open_ports();
    ASSERT_TRUE(ports);
    serve_pty();
    auto modem = platform::LinuxModemLinesFactory(pty.name).lines(2);
    std::string reason;
    ASSERT_TRUE(modem->open(reason)) << reason;
    ASSERT_EQ(modem->read(), (platform::LineCounts{0, 0}));
    const int wake = modem->wake_fd();
    ASSERT_GE(wake, 0);
    // True only if the descriptor becomes readable in time; a timeout makes poll return 0. Polling
    // takes nothing from the descriptor, so it stays readable until modem->read().
    auto readable = [wake](std::chrono::milliseconds within) {
        pollfd p{wake, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(within.count())) == 1;
    };
    EXPECT_FALSE(readable(50ms));
    // The state must change before the port access, because that access is what makes the trap
    // look at the lines.
    lines.state = {{0, 1}, false, true};
    ports->Out32(0x181, 0xFF);  // the machine moves, and the switch with it, at a port access
    EXPECT_TRUE(readable(10s));
    EXPECT_EQ(modem->read(), (platform::LineCounts{0, 1}));
    EXPECT_FALSE(readable(50ms));  // read, and nothing new
    modem->close();  // ends the thread, interrupting its wait
    EXPECT_TRUE(modem->quiet());
}

TEST_F(Trapped, OnlyTheNamedDeviceIsServed) {
    Pty other;
    serve_pty({{5, 6}, true, true});
    auto modem = platform::LinuxModemLinesFactory(other.name).lines(2);
    std::string reason;
    ASSERT_TRUE(modem->open(reason)) << reason;
    EXPECT_EQ(modem->read(), std::nullopt);  // the system's answer: a pty has no modem lines

    // A descriptor the modem code never saw: serving goes by device, not by who opened it.
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal.
    const int fd = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // Starts at -1 so that a 0 afterwards proves the request really filled it in.
    int queued = -1;
    EXPECT_EQ(ioctl(fd, FIONREAD, &queued), 0);  // every other request is the system's
    EXPECT_EQ(queued, 0);
    int status = 0;
    EXPECT_EQ(ioctl(fd, TIOCMGET, &status), 0);
    EXPECT_EQ(status & (TIOCM_CAR | TIOCM_CTS), TIOCM_CAR | TIOCM_CTS);
    close(fd);
}

TEST_F(Trapped, WaitForLineChangeEndsOnAChangeSeenAtAPortAccess) {
    auto ports = open_ports();
    ASSERT_TRUE(ports);
    serve_pty();
    const int fd = open(pty.name.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // The request blocks, so it runs on a thread of its own while this thread, the serving one,
    // stays free to make the port accesses that can end it.
    auto wait = [fd](unsigned long mask) {
        return std::async(std::launch::async, [fd, mask] { return ioctl(fd, TIOCMIWAIT, mask); });
    };

    auto carrier = wait(TIOCM_CD);
    EXPECT_EQ(carrier.wait_for(50ms), std::future_status::timeout);
    lines.state = {{0, 1}, false, true};  // a line it does not wait for
    ports->Out32(0x181, 0xFF);
    EXPECT_EQ(carrier.wait_for(50ms), std::future_status::timeout);
    // Clear-to-send stays as it was and only the carrier changes, which is what this mask waits
    // for.
    lines.state = {{1, 1}, true, true};
    ports->Out32(0x181, 0xFF);
    ASSERT_EQ(carrier.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(carrier.get(), 0);

    auto ended = wait(TIOCM_CD | TIOCM_CTS);
    EXPECT_EQ(ended.wait_for(50ms), std::future_status::timeout);
    trap::stop_serving_lines();
    ASSERT_EQ(ended.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(ended.get(), -1);
    // Closed only after both waits have returned, as they use this descriptor.
    close(fd);
}

}  // namespace
