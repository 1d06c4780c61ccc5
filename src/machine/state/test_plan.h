#pragma once
// The moves of a tuning test, planned from where the axis is and what the operator
// set: a step out and back, one stroke, or several strokes between the stroke ends
// (reached first if the axis is not at one). Every target stays within the axis's
// travel, the span its runs stroke over. The last move is the one a test measures.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "controller/defaults.h"
#include "hardware/types.h"
#include "platform/clock.h"

namespace machine {

using hardware::Byte;
using hardware::Long;

enum class TestKind { Step, Stroke, Strokes };

struct TestRequest {
    Byte chip = 0;
    TestKind kind = TestKind::Step;
    Long step = 2400;  // counts, for a step
    int strokes = 1;   // for TestKind::Strokes
    // How long the axis is watched at rest after each part of the test (the step out, the
    // step back, the last stroke) before the next begins or the test ends.
    platform::Duration settle = std::chrono::seconds(1);
    controller::Filter gains{};
    controller::Trajectory trajectory{};  // the axis's own settings: the strokes' ends, speed and acceleration
    std::int64_t error_limit = 0;         // the axis's following-error limit, counts
};

// The fastest a step may move: the top of the operator window's editing limits.
inline constexpr Long step_acceleration = 4000;
inline constexpr Long step_velocity = 100000000;
inline constexpr int most_strokes = 100;

struct TestMove {
    Long target;
    Long acceleration;
    Long velocity;
    bool settles;  // watched at rest for the request's settle time once the chip has completed it
};

struct TestPlan {
    std::vector<TestMove> moves;
    std::string refusal;  // why the test cannot run from here; empty when it can
};

// From the real position `from`.
TestPlan plan_test(const TestRequest& r, Long from);

}  // namespace machine

namespace machine {

// How a tuning test ended.
enum class TestEnd {
    Finished,
    Stopped,              // the bench's Stop
    Following_Error,      // real minus desired position beyond the axis's limit: motor off
    Chip_Not_Responding,  // motor off attempted
    Taken_Over,           // the operator clicked a control that commands the chips
};

}  // namespace machine
