#include "machine/state/test_plan.h"

#include <cstdlib>

namespace machine {

namespace {

std::string counts(std::int64_t n) { return std::to_string(n) + " counts"; }

}  // namespace

TestPlan plan_test(const TestRequest& r, Long from) {
    const std::int64_t travel = std::llabs(std::int64_t{r.trajectory.position});
    const std::string within = " (the travel is -" + std::to_string(travel) + " to " + std::to_string(travel) + ")";
    // Where a run or the program's redefinitions of home leave the axis: a little off its ends.
    const std::int64_t slack = travel / 100;
    TestPlan p;
    if (r.kind == TestKind::Step) {
        // The step comes back to where it began.
        if (std::llabs(std::int64_t{from}) > travel + slack) {
            p.refusal = "the axis is at " + std::to_string(from) + ", outside its travel" + within;
            return p;
        }
        if (r.step <= 0) {
            p.refusal = "a step must be at least 1 count";
            return p;
        }
        // Outwards where there is room, else the other way.
        const std::int64_t up = std::int64_t{from} + r.step, down = std::int64_t{from} - r.step;
        const std::int64_t out = up <= travel ? up : down;
        if (out < -travel) {
            p.refusal = "a step of " + counts(r.step) + " from " + std::to_string(from) + " leaves the travel" + within;
            return p;
        }
        p.moves = {{static_cast<Long>(out), step_acceleration, step_velocity, true},
                   {from, step_acceleration, step_velocity, true}};
        return p;
    }
    const int n = r.kind == TestKind::Stroke ? 1 : r.strokes;
    if (n < 1 || n > most_strokes) {
        p.refusal = "a test runs 1 to " + std::to_string(most_strokes) + " strokes";
        return p;
    }
    if (travel == 0) {
        p.refusal = "the stroke ends are both at 0";
        return p;
    }
    // Strokes run from one end to the other: first to the nearer end (the run's own first
    // end on a tie) unless the axis is there already (within the slack), then they alternate.
    const std::int64_t end = r.trajectory.position;
    const Long near = static_cast<Long>(std::llabs(from - end) <= std::llabs(from + end) ? end : -end);
    if (std::llabs(std::int64_t{from} - near) > slack)
        p.moves.push_back({near, r.trajectory.acceleration, r.trajectory.velocity, true});
    Long target = -near;
    for (int i = 0; i < n; ++i, target = -target)
        p.moves.push_back({target, r.trajectory.acceleration, r.trajectory.velocity, i == n - 1});
    return p;
}

}  // namespace machine
