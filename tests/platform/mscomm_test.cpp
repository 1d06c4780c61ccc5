/*
 * Tests the serial control that turns modem line counters into OnComm events. The fixture joins it
 * to a virtual clock and a fake port: a test raises the counters, runs the clock on by one poll
 * interval and looks at the events recorded. The control compares each reading with the one before
 * it, starting from a baseline taken when the port opens. A second part at the end uses lines that
 * wake the control, which then reads only while they are moving.
 */
#include "platform/mscomm.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/virtual_timers.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// What the test controls of the fake port: its counters and whether it opens and reads.
struct FakePort {
    // Running totals of transitions, not line levels: the control works from the difference
    // between two readings.
    LineCounts counts;
    bool opens = true;
    bool readable = true;
    bool is_open = false;
    int made = 0;
};

class FakeLines final : public ModemLines {
public:
    explicit FakeLines(FakePort& p) : port_(p) {}
    bool open(std::string& reason) override {
        if (!port_.opens) reason = "No such file or directory";
        port_.is_open = port_.opens;
        return port_.opens;
    }
    void close() override { port_.is_open = false; }
    std::optional<LineCounts> read() override {
        if (!port_.readable) return std::nullopt;
        return port_.counts;
    }
    std::string device() const override { return "/dev/ttyS1"; }

private:
    // The state lives in the fixture and not here, so a test can still look at it after the
    // control has destroyed its lines.
    FakePort& port_;
};

class FakeFactory final : public ModemLinesFactory {
public:
    explicit FakeFactory(FakePort& p) : port_(p) {}
    std::unique_ptr<ModemLines> lines(int comm_port) override {
        // Counts the requests for a lines object, which shows whether the control really tried to
        // open.
        ++port_.made;
        last_port = comm_port;
        return std::make_unique<FakeLines>(port_);
    }
    int last_port = 0;

private:
    FakePort& port_;
};

class MSCommTest : public ::testing::Test {
protected:
    MSCommTest() {
        comm->CommPort = 2;
        comm->OnComm = [this] {
            // Recorded before the hook runs, so the event is kept even when the hook closes or
            // destroys the control.
            events.push_back(comm->CommEvent());
            if (on_event) on_event();
        };
    }

    void change(std::uint32_t carrier, std::uint32_t cts) {
        port.counts.carrier_detect += carrier;
        port.counts.clear_to_send += cts;
    }
    // Moves the clock by exactly one interval, so an open port is read once.
    void poll() { timers.run_until(clock.now() + milliseconds(MSComm::poll_ms)); }

    VirtualClock clock;
    VirtualTimers timers{clock};
    FakePort port;
    FakeFactory factory{port};
    // Declared after the timers and the factory it refers to, so it is destroyed before them.
    std::unique_ptr<MSComm> comm = std::make_unique<MSComm>(timers, factory);
    std::vector<int> events;
    std::function<void()> on_event;
};

TEST_F(MSCommTest, OneEventPerTransitionCarrierDetectFirst) {
    change(7, 3);  // before opening: not events
    comm->PortOpen(true);
    ASSERT_TRUE(comm->PortOpen());
    EXPECT_EQ(factory.last_port, 2);
    poll();
    EXPECT_TRUE(events.empty());
    // The baseline is 7 and 3, so the next reading of 9 and 4 gives two carrier events and then
    // one for clear-to-send.
    change(2, 1);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD, comEvCD, comEvCTS}));
    events.clear();
    change(0, 1);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCTS}));
}

TEST_F(MSCommTest, CountersWrappingAroundStillGiveOneEventPerTransition) {
    port.counts.carrier_detect = 0xFFFFFFFFu;
    comm->PortOpen(true);
    // The counter goes from 0xFFFFFFFF to 1, and the unsigned difference is still 2.
    change(2, 0);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD, comEvCD}));
}

TEST_F(MSCommTest, NoEventsWhileClosedAndNewBaselineAtReopen) {
    comm->PortOpen(true);
    comm->PortOpen(false);
    EXPECT_FALSE(port.is_open);
    // Counted while the port is closed, so it becomes part of the baseline at the next open and
    // gives no event.
    change(1, 1);
    poll();
    EXPECT_TRUE(events.empty());
    comm->PortOpen(true);
    poll();
    EXPECT_TRUE(events.empty());
    change(1, 0);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD}));
}

TEST_F(MSCommTest, HandlerClosingThePortDropsTheRestOfThatPoll) {
    comm->PortOpen(true);
    on_event = [this] { comm->PortOpen(false); };
    // Three events are due in this poll. The first one closes the port, and the other two are lost
    // for good: reopening does not bring them back.
    change(2, 1);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD}));
    on_event = {};
    poll();
    comm->PortOpen(true);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD}));
}

TEST_F(MSCommTest, HandlerReopeningThePortAlsoDropsTheRest) {
    comm->PortOpen(true);
    on_event = [this] {
        comm->PortOpen(false);
        // The port is open again when the handler returns, so looking only at whether it is open
        // would not tell the control to drop the two events left.
        comm->PortOpen(true);
    };
    change(0, 3);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCTS}));
    EXPECT_TRUE(comm->PortOpen());
}

TEST_F(MSCommTest, HandlerMayDestroyTheControl) {
    comm->PortOpen(true);
    // The control is gone when the handler returns, so the poll must not touch its members or
    // deliver the three events left.
    on_event = [this] { comm.reset(); };
    change(2, 2);
    poll();
    EXPECT_EQ(events, (std::vector<int>{comEvCD}));
    EXPECT_FALSE(port.is_open);
}

TEST_F(MSCommTest, OpenFailureLeavesPortClosedWithReasonUntilAnOpenSucceeds) {
    port.opens = false;
    comm->PortOpen(true);
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_EQ(comm->fault(),
              "serial port 2 (/dev/ttyS1) unavailable: No such file or directory; home switch events are off");
    // After a failed open nothing is polled, so these changes give no events.
    change(1, 1);
    poll();
    EXPECT_TRUE(events.empty());

    port.opens = true;
    comm->PortOpen(true);
    EXPECT_TRUE(comm->PortOpen());
    EXPECT_EQ(comm->fault(), "");
}

TEST_F(MSCommTest, UnreadablePortClosesWithFault) {
    comm->PortOpen(true);
    // A failed reading in the middle of polling closes the port, and the fault text differs from
    // that of a failed open.
    port.readable = false;
    poll();
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_FALSE(port.is_open);
    EXPECT_EQ(comm->fault(), "serial port 2 (/dev/ttyS1) stopped answering; home switch events are off");

    // Here the device itself opens, but without a first reading there is nothing to compare with,
    // so it is closed again.
    comm->PortOpen(true);  // no baseline reading either
    EXPECT_FALSE(comm->PortOpen());
    EXPECT_FALSE(port.is_open);
    EXPECT_EQ(comm->fault(), "serial port 2 (/dev/ttyS1) does not report its modem lines; home switch events are off");
}

TEST_F(MSCommTest, SettingPortOpenToItsValueDoesNothingAndDestructorCloses) {
    comm->PortOpen(false);
    EXPECT_EQ(port.made, 0);
    comm->PortOpen(true);
    comm->PortOpen(true);
    // The second request finds the port already open and asks for no new lines object.
    EXPECT_EQ(port.made, 1);
    comm.reset();
    EXPECT_FALSE(port.is_open);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// Timers that cannot leave ticks out, as on the real clock.
class PlainTimers final : public Timers {
public:
    // Each timer made here passes on only the interval and the enabled flag of the inner one. The
    // inner timers must outlive this object.
    explicit PlainTimers(Timers& inner) : inner_(inner) {}
    std::unique_ptr<Timer> make(std::function<void()> tick) override {
        struct Plain final : Timer {
            std::unique_ptr<Timer> t;
            void set_interval(int ms) override { t->set_interval(ms); }
            int interval() const override { return t->interval(); }
            void set_enabled(bool on) override { t->set_enabled(on); }
            bool enabled() const override { return t->enabled(); }
        };
        auto p = std::make_unique<Plain>();
        p->t = inner_.make(std::move(tick));
        return p;
    }

private:
    Timers& inner_;
};

// Lines that wake the control: read only after a wake-up, then every poll interval until quiet.
TEST(MSCommWoken, ReadsOnlyFromAWakeUpUntilQuiet) {
    struct Lines final : ModemLines {
        LineCounts counts;
        int reads = 0;
        bool still_moving = false;
        std::function<void()> wake;
        bool open(std::string&) override { return true; }
        void close() override {}
        std::optional<LineCounts> read() override {
            ++reads;
            return counts;
        }
        std::string device() const override { return "woken"; }
        // Returning true tells the control that it will be woken, so it need not poll while idle.
        bool notify(std::function<void()> changed) override {
            wake = std::move(changed);
            return true;
        }
        bool quiet() override { return !still_moving; }
    };
    struct One final : ModemLinesFactory {
        Lines* made = nullptr;
        std::unique_ptr<ModemLines> lines(int) override {
            auto l = std::make_unique<Lines>();
            // The control owns the lines from here on; this pointer is good only while it keeps
            // them.
            made = l.get();
            return l;
        }
    } factory;
    VirtualClock clock;
    VirtualTimers virtual_timers{clock};
    PlainTimers timers{virtual_timers};
    MSComm comm(timers, factory);
    std::vector<int> events;
    comm.OnComm = [&] { events.push_back(comm.CommEvent()); };
    comm.PortOpen(true);
    Lines& lines = *factory.made;
    // Opening may read the counters itself, so later counts are taken relative to this.
    const int baseline = lines.reads;
    virtual_timers.run_until(milliseconds(100));
    EXPECT_EQ(lines.reads, baseline);  // idle: nothing polls

    lines.still_moving = true;
    lines.wake();
    virtual_timers.run_until(milliseconds(110));
    // From 100 to 110 ms there are reads at 102, 104, 106, 108 and 110.
    EXPECT_EQ(lines.reads, baseline + 5);  // every 2 ms while moving
    lines.counts.carrier_detect = 1;
    lines.still_moving = false;
    virtual_timers.run_until(milliseconds(200));
    // The read at 112 ms picks up the carrier change, finds the lines quiet and ends the polling,
    // so nothing more is read up to 200 ms.
    EXPECT_EQ(lines.reads, baseline + 6);  // the read that found it quiet was the last
    EXPECT_EQ(events, (std::vector<int>{comEvCD}));
}

}  // namespace
}  // namespace platform
