#include "platform/virtual_timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

using std::chrono::milliseconds;

struct Tick {
    std::string name;
    long long at_ms;
    friend bool operator==(const Tick&, const Tick&) = default;
};

void PrintTo(const Tick& t, std::ostream* os) { *os << t.name << "@" << t.at_ms; }

class VirtualTimersTest : public ::testing::Test {
protected:
    long long now_ms() const { return std::chrono::duration_cast<milliseconds>(clock.now()).count(); }

    // A timer that logs its ticks, then runs `extra` (if any) inside the handler.
    std::unique_ptr<Timer> logging(const std::string& name, int ms, std::function<void()> extra = {}) {
        auto t = timers.make([this, name, extra] {
            log.push_back({name, now_ms()});
            if (extra) extra();
        });
        t->set_interval(ms);
        t->set_enabled(true);
        return t;
    }

    void run_to(long long ms) { timers.run_until(milliseconds(ms)); }

    VirtualClock clock;
    VirtualTimers timers{clock};
    std::vector<Tick> log;
};

TEST_F(VirtualTimersTest, IntervalZeroNeverTicksUntilGivenAnInterval) {
    auto t = logging("t", 0);
    run_to(1000);
    EXPECT_TRUE(log.empty());
    t->set_interval(20);
    run_to(1050);
    EXPECT_EQ(log, (std::vector<Tick>{{"t", 1020}, {"t", 1040}}));
}

TEST_F(VirtualTimersTest, FirstTickOneIntervalAfterEnablingThenPeriodic) {
    run_to(5);
    auto t = logging("t", 10);
    run_to(40);
    EXPECT_EQ(log, (std::vector<Tick>{{"t", 15}, {"t", 25}, {"t", 35}}));
    EXPECT_EQ(now_ms(), 40);
}

// A 100 ms timer enabled at 0 is touched at 60 ms; where does its next tick fall?
struct TouchCase {
    const char* what;
    std::function<void(Timer&)> touch;
    long long first_tick_ms;  // -1: none up to 1000 ms
};

TEST_F(VirtualTimersTest, TouchingAnEnabledTimer) {
    const std::vector<TouchCase> cases = {
        {"same interval again restarts", [](Timer& t) { t.set_interval(100); }, 160},
        {"shorter interval restarts", [](Timer& t) { t.set_interval(30); }, 90},
        {"interval 0 silences", [](Timer& t) { t.set_interval(0); }, -1},
        {"enabling again changes nothing", [](Timer& t) { t.set_enabled(true); }, 100},
        {"off and on restarts", [](Timer& t) { t.set_enabled(false); t.set_enabled(true); }, 160},
        {"off stays off", [](Timer& t) { t.set_enabled(false); }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clk;
        VirtualTimers sched{clk};
        long long first = -1;
        auto t = sched.make([&] {
            if (first < 0) first = std::chrono::duration_cast<milliseconds>(clk.now()).count();
        });
        t->set_interval(100);
        t->set_enabled(true);
        sched.run_until(milliseconds(60));
        c.touch(*t);
        sched.run_until(milliseconds(1000));
        EXPECT_EQ(first, c.first_tick_ms);
    }
}

TEST_F(VirtualTimersTest, TimersFireInTimeOrderTiesInCreationOrder) {
    auto a = logging("a", 30);
    auto b = logging("b", 20);
    auto c = logging("c", 20);
    run_to(60);
    EXPECT_EQ(log, (std::vector<Tick>{{"b", 20}, {"c", 20}, {"a", 30}, {"b", 40}, {"c", 40},
                                      {"a", 60}, {"b", 60}, {"c", 60}}));
}

TEST_F(VirtualTimersTest, HandlerReintervalsAndDisablesItsOwnTimer) {
    // The abrasive pattern: a 1 ms tick opens the valve and holds it for 200 ms.
    std::unique_ptr<Timer> valve;
    valve = logging("valve", 1, [&] {
        if (log.size() == 4) valve->set_enabled(false);
        else valve->set_interval(valve->interval() == 1 ? 200 : 1);
    });
    run_to(2000);
    EXPECT_EQ(log, (std::vector<Tick>{{"valve", 1}, {"valve", 201}, {"valve", 202}, {"valve", 402}}));
    EXPECT_FALSE(valve->enabled());
}

TEST_F(VirtualTimersTest, TimersDestroyedFromHandlersNeverTickAgain) {
    std::unique_ptr<Timer> victim;
    std::unique_ptr<Timer> self;
    auto killer = logging("killer", 10, [&] { victim.reset(); });
    victim = logging("victim", 10);  // due at the same time, but after the killer
    self = logging("self", 5, [&] {
        self.reset();
        log.push_back({"after", now_ms()});  // the handler's own state is still usable
    });
    run_to(100);
    EXPECT_EQ(log, (std::vector<Tick>{{"self", 5}, {"after", 5}, {"killer", 10}, {"killer", 20}, {"killer", 30},
                                      {"killer", 40}, {"killer", 50}, {"killer", 60}, {"killer", 70},
                                      {"killer", 80}, {"killer", 90}, {"killer", 100}}));
}

TEST_F(VirtualTimersTest, TimerMayOutliveItsScheduler) {
    auto sched = std::make_unique<VirtualTimers>(clock);
    auto t = sched->make([] {});
    t->set_interval(10);
    t->set_enabled(true);
    sched.reset();
    t->set_interval(20);
    t.reset();
}

TEST_F(VirtualTimersTest, HandlerThatSpendsTimeMakesOthersLateWithoutCatchUpBursts) {
    int a_ticks = 0;
    auto a = logging("a", 10, [&] {
        if (++a_ticks == 1) clock.spend(milliseconds(25));
    });
    auto b = logging("b", 10);
    run_to(50);
    // b fell due at 10 and a at 20 while a's first handler ran: each fires once, late,
    // in the order they fell due, then both resume one interval later.
    EXPECT_EQ(log, (std::vector<Tick>{{"a", 10}, {"b", 35}, {"a", 35}, {"a", 45}, {"b", 45}}));
}

TEST_F(VirtualTimersTest, RunUntilStopsAtTheTickWherePredicateHolds) {
    int ticks = 0;
    auto t = timers.make([&] { ++ticks; });
    t->set_interval(20);
    t->set_enabled(true);
    EXPECT_TRUE(timers.run_until(milliseconds(1000), [&] { return ticks == 3; }));
    EXPECT_EQ(now_ms(), 60);
    EXPECT_FALSE(timers.run_until(milliseconds(90), [&] { return ticks == 10; }));
    EXPECT_EQ(now_ms(), 90);
    EXPECT_EQ(ticks, 4);
}

TEST_F(VirtualTimersTest, RunUntilFromInsideATickIsIgnored) {
    bool nested_result = true;
    long long nested_clock = -1;
    auto other = logging("other", 15);
    auto t = logging("t", 10, [&] {
        nested_result = timers.run_until(milliseconds(500), [] { return true; });
        nested_clock = now_ms();
    });
    run_to(10);
    EXPECT_FALSE(nested_result);
    EXPECT_EQ(nested_clock, 10);
    EXPECT_EQ(log, (std::vector<Tick>{{"t", 10}}));
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

// A poll whose quiet ticks are left out sees every change at the very tick, and the very
// time, a poll running every interval sees it: with a busy neighbour making it late, with
// changes between ticks, on a tick and in bursts.
TEST(QuietPoll, SeesEachChangeWhenAFullPollWould) {
    using std::chrono::microseconds;
    const std::vector<std::vector<Duration>> cases{
        {},
        {microseconds(4500)},
        {milliseconds(4), milliseconds(40), milliseconds(41)},
        {microseconds(13100), microseconds(13300), milliseconds(70), milliseconds(95)},
    };
    for (const auto& changes : cases) {
        // Each run logs when a tick first saw how many changes.
        const auto run = [&](bool skipping) {
            VirtualClock clock;
            VirtualTimers timers{clock};
            std::vector<std::pair<Duration, std::size_t>> seen;
            std::size_t read = 0;
            const auto count_at = [&](Duration t) {
                return static_cast<std::size_t>(std::count_if(changes.begin(), changes.end(), [t](Duration c) { return c <= t; }));
            };
            auto busy = timers.make([&] { clock.spend(milliseconds(5)); });
            busy->set_interval(7);
            busy->set_enabled(true);
            auto poll = timers.make([&] {
                const std::size_t now = count_at(clock.now());
                if (now != read) seen.emplace_back(clock.now(), now);
                read = now;
            });
            poll->set_interval(2);
            if (skipping) {
                EXPECT_TRUE(poll->skip_quiet([&](Duration horizon) -> std::optional<Duration> {
                    for (Duration c : changes)
                        if (count_at(c) > read && c <= horizon) return c;
                    return std::nullopt;
                }));
            }
            poll->set_enabled(true);
            for (int ms : {30, 31, 100}) timers.run_until(milliseconds(ms));
            return seen;
        };
        EXPECT_EQ(run(true), run(false)) << changes.size() << " changes";
    }
}

}  // namespace
}  // namespace platform
