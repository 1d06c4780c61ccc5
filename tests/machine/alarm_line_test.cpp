#include "machine/window_model/alarm_line.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using machine::AlarmLine;
using machine::Severity;

std::string shown(const AlarmLine& l) { return l.shown() ? l.shown()->text : "(nothing)"; }

// The most severe first, the newest of a severity first; information only when nothing waits.
TEST(AlarmLine, ShowsTheMostSevereNewestFirstThenInformation) {
    AlarmLine l;
    EXPECT_EQ(shown(l), "(nothing)");
    l.inform("homing started", 1s);
    l.raise(Severity::Warning, "w1", 2s);
    l.raise(Severity::Alarm, "a1", 3s);
    l.raise(Severity::Alarm, "a2", 4s);
    l.raise(Severity::Warning, "w2", 5s);
    l.inform("filter loaded", 6s);
    const char* order[] = {"a2", "a1", "w2", "w1", "filter loaded"};
    for (const char* text : order) {
        EXPECT_EQ(shown(l), text);
        l.acknowledge();
    }
    EXPECT_FALSE(l.acknowledge());
    EXPECT_TRUE(l.alarms().empty());
    EXPECT_EQ(l.take_raised().size(), 4u);
    EXPECT_TRUE(l.take_raised().empty());
}

// A condition's alarm goes when it is both acknowledged and cleared, in either order; it is raised
// once however often its condition is seen to hold.
TEST(AlarmLine, AConditionGoesOnceAcknowledgedAndCleared) {
    for (const bool acknowledge_first : {true, false}) {
        AlarmLine l;
        l.raise(Severity::Alarm, "chip 0 not responding", 1s, "chip 0");
        l.raise(Severity::Alarm, "chip 0 not responding", 2s, "chip 0");
        ASSERT_EQ(l.alarms().size(), 1u);
        if (acknowledge_first) l.acknowledge();
        else l.clear("chip 0");
        ASSERT_EQ(l.alarms().size(), 1u) << acknowledge_first;
        EXPECT_EQ(l.alarms()[0].acknowledged, acknowledge_first);
        EXPECT_EQ(l.alarms()[0].active, acknowledge_first);
        if (acknowledge_first) l.clear("chip 0");
        else l.acknowledge();
        EXPECT_TRUE(l.alarms().empty()) << acknowledge_first;
    }
}

TEST(AlarmLine, AFloodNobodyAcknowledgesStaysBounded) {
    AlarmLine l;
    l.raise(Severity::Alarm, "held", 0s, "c");
    for (int i = 0; i < 5000; ++i) l.raise(Severity::Warning, "timed out " + std::to_string(i), 1s);
    EXPECT_EQ(l.alarms().size(), AlarmLine::kept);
    EXPECT_EQ(l.alarms().front().message.text, "held");  // one whose cause holds is never dropped
    EXPECT_EQ(l.alarms().back().message.text, "timed out 4999");
}

}  // namespace
