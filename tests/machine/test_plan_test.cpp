// The moves of each kind of tuning test, from a few starting places.
#include <gtest/gtest.h>

#include <vector>

#include "machine/state/test_plan.h"

namespace {

using machine::TestKind;

struct Case {
    const char* name;
    TestKind kind;
    machine::Long step;
    int strokes;
    machine::Long from;
    std::vector<machine::Long> targets;  // empty: refused
    const char* refusal;
};

TEST(TestPlan, MovesWithinTheTravel) {
    const std::vector<Case> cases{
        {"a step goes outwards", TestKind::Step, 2400, 1, 0, {2400, 0}, ""},
        {"and back where there is no room", TestKind::Step, 2400, 1, 54000, {51600, 54000}, ""},
        {"a step from a little past the end", TestKind::Step, 2400, 1, 55300, {52900, 55300}, ""},
        {"a step wider than the travel", TestKind::Step, 60000, 1, 0, {},
         "a step of 60000 counts from 0 leaves the travel (the travel is -55000 to 55000)"},
        {"a step from outside the travel", TestKind::Step, 2400, 1, 70000, {},
         "the axis is at 70000, outside its travel (the travel is -55000 to 55000)"},
        {"a stroke from the middle goes to an end first", TestKind::Stroke, 0, 1, 0, {55000, -55000}, ""},
        {"a stroke from near an end", TestKind::Stroke, 0, 1, -54700, {55000}, ""},
        {"strokes alternate", TestKind::Strokes, 0, 3, 60000, {55000, -55000, 55000, -55000}, ""},
        {"too many strokes", TestKind::Strokes, 0, 101, 0, {}, "a test runs 1 to 100 strokes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machine::TestRequest r;
        r.kind = c.kind;
        r.step = c.step;
        r.strokes = c.strokes;
        r.trajectory = {300, 1000000, 55000};
        const machine::TestPlan p = machine::plan_test(r, c.from);
        EXPECT_EQ(p.refusal, c.refusal);
        std::vector<machine::Long> targets;
        for (const machine::TestMove& m : p.moves) targets.push_back(m.target);
        EXPECT_EQ(targets, c.targets);
        if (p.moves.empty()) continue;
        // Each part that ends a phase of the test is watched at rest; a step at the fastest the limits allow.
        EXPECT_TRUE(p.moves.back().settles);
        if (c.kind == TestKind::Step) EXPECT_EQ(p.moves[0].velocity, machine::step_velocity);
        else EXPECT_EQ(p.moves[0].velocity, 1000000);
    }
}

}  // namespace
