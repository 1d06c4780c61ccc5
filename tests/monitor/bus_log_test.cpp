#include <gtest/gtest.h>

#include <algorithm>

#include "controller/commands.h"
#include "monitor/bus_log.h"

namespace {

using namespace std::chrono_literals;
using controller::BusLine;
using Kind = controller::BusLine::Kind;
using monitor::BusLog;

TEST(BusLog, RepeatedStatusReadsFoldIntoOneLineWithACount) {
    BusLog log;
    const BusLine busy{Kind::Status, 0, 0x85};
    const BusLine ready{Kind::Status, 0, 0x84};
    const BusLine command{Kind::Command, 0, controller::code::STT};
    // Only a status equal to the entry just before it folds. The second ready starts a new entry
    // because commands came between, the last one because it is from chip 1, and the two STT
    // commands stay apart.
    for (const BusLine& l : {busy, busy, busy, ready, command, command, ready, BusLine{ready.kind, 1, ready.code}})
        log.add(1s, l);
    log.add(2s, busy, true);  // a given-up wait is never folded away
    log.add(3s, busy);
    std::vector<std::string> texts;
    for (const auto& e : log.entries()) texts.push_back(std::to_string(e.line.chip) + " " + monitor::entry_text(e));
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "0 85: motor off, trajectory complete, busy (x 3)", "0 84: motor off, trajectory complete",
                         "0 STT: start trajectory", "0 STT: start trajectory", "0 84: motor off, trajectory complete",
                         "1 84: motor off, trajectory complete",
                         "0 85: motor off, trajectory complete, busy (x 2) [busy wait gave up]"}));
    // Eight lines from the loop and two after it: folded lines count as changes too.
    EXPECT_EQ(log.changes(), 10u);
}

TEST(BusLog, KeepsTheNewestEntriesUpToItsCapacity) {
    BusLog log;
    for (int i = 0; i < 25000; ++i) log.add(std::chrono::microseconds(i), {Kind::Command, static_cast<std::int8_t>(i % 2), controller::code::STT});
    ASSERT_EQ(log.entries().size(), BusLog::default_capacity);
    EXPECT_EQ(log.entries().front().time, 15000us);
    EXPECT_EQ(log.entries().back().time, 24999us);
    EXPECT_EQ(log.dropped(), 15000u);
    EXPECT_EQ(log.entry(14999), nullptr);
    EXPECT_EQ(log.entry(15000)->time, 15000us);
    EXPECT_EQ(log.entry(25000), nullptr);
    // Oldest first all the way round, and a repeated status read still counts into the newest.
    EXPECT_EQ(std::adjacent_find(log.entries().begin(), log.entries().end(),
                                 [](const auto& a, const auto& b) { return b.time != a.time + 1us; }),
              log.entries().end());
    for (int i = 0; i < 2; ++i) log.add(25000us, {Kind::Status, 0, 0x84});
    EXPECT_EQ(log.entries().back().count, 2u);
    EXPECT_EQ(log.entries().front().time, 15001us);
}

}  // namespace
