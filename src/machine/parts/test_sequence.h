#pragma once
// One tuning test on one chip, ticked by a timer of its own: the test's gains loaded,
// each move loaded and started, both positions read at every tick, an end at once by
// the following-error limit (motor off, as a run's trip), and at every end the chip's
// filter and trajectory buffers loaded back as they were before the test. It sends only
// the program's own chip commands, and runs alike on the live card and on a private
// copy of it, so that the two give the same motion.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controller/chips.h"
#include "machine/state/test_plan.h"
#include "platform/timer.h"

namespace machine {

class TestSequence {
public:
    static constexpr int tick_ms = 10;
    struct Hooks {
        // Runs one tick of the test (as a handler, where there are handlers).
        std::function<void(const std::function<void()>&)> run = [](const std::function<void()>& tick) { tick(); };
        // Planned and about to send its first command (the clock shows started_at()).
        std::function<void()> started;
        // Every pair of positions read, desired first.
        std::function<void(Long desired, Long real)> read;
        // After the commands that end it; `error`: the following error that tripped it.
        std::function<void(TestEnd how, std::optional<std::int64_t> error)> ended;
    };
    TestSequence(controller::Chips& chips, platform::Timers& timers, Hooks hooks);
    ~TestSequence();
    TestSequence(const TestSequence&) = delete;
    TestSequence& operator=(const TestSequence&) = delete;

    // Reads where the axis is, plans from there and starts; returns why not (nothing sent then
    // but the read).
    std::string start(const TestRequest& r);
    // Ends a running test: Stopped stops the axis smoothly first; Taken_Over leaves it to
    // whatever the operator asked for.
    void end(TestEnd how);
    bool running() const { return running_; }
    // How long each tick goes on reading positions, back to back, after its first pair
    // (the capture on a card whose samples cannot be seen); none by default.
    void read_in_bursts(platform::Duration burst) { read_burst_ = burst; }
    const TestRequest& request() const { return request_; }
    const TestPlan& plan() const { return plan_; }
    Long from() const { return from_; }
    // The time the first command of the test was sent.
    platform::Duration started_at() const { return started_at_; }
    // The move in progress (the last one, once the test is there): where it started from
    // (the end of the move before), its target, when it began.
    struct Move {
        Long from;
        Long target;
        platform::Duration began;
    };
    const Move& move() const { return current_; }
    // The largest following error read so far, by magnitude.
    std::int64_t peak() const { return peak_; }

private:
    void tick();
    void begin_move();
    void finish(TestEnd how, std::optional<std::int64_t> error);

    controller::Chips& chips_;
    Hooks hooks_;
    platform::Duration read_burst_{};
    std::unique_ptr<platform::Timer> timer_;
    TestRequest request_;
    TestPlan plan_;
    Long from_ = 0;
    std::size_t move_ = 0;
    Move current_{};
    std::optional<platform::Duration> completed_at_;  // when the chip reported the move complete
    bool running_ = false;
    platform::Duration started_at_{};
    std::int64_t peak_ = 0;
    controller::Filter saved_filter_{};
    controller::Trajectory saved_trajectory_{};
};

}  // namespace machine
