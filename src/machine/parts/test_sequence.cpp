#include "machine/parts/test_sequence.h"

#include <cstdlib>

#include "machine/state/decisions.h"

namespace machine {

TestSequence::TestSequence(controller::Chips& chips, platform::Timers& timers, Hooks hooks)
    : chips_(chips), hooks_(std::move(hooks)) {
    timer_ = timers.make([this] { hooks_.run([this] { tick(); }); });
    timer_->set_interval(tick_ms);
}

TestSequence::~TestSequence() = default;

std::string TestSequence::start(const TestRequest& r) {
    if (running_) return "a test is running";
    const Long from = chips_.Read_Real_Position(r.chip);
    TestPlan plan = plan_test(r, from);
    if (!plan.refusal.empty()) return plan.refusal;
    request_ = r;
    plan_ = std::move(plan);
    from_ = from;
    move_ = 0;
    peak_ = 0;
    running_ = true;
    started_at_ = chips_.bus().clock().now();
    saved_filter_ = chips_.loaded_filter(r.chip);
    saved_trajectory_ = chips_.loaded_trajectory(r.chip);
    if (hooks_.started) hooks_.started();
    const controller::Filter& g = r.gains;
    chips_.Load_Filter(r.chip, g.interval, g.kp, g.ki, g.kd, g.il);
    begin_move();
    timer_->set_enabled(true);
    return {};
}

void TestSequence::begin_move() {
    const TestMove& m = plan_.moves[move_];
    completed_at_.reset();
    current_ = {move_ == 0 ? from_ : plan_.moves[move_ - 1].target, m.target, chips_.bus().clock().now()};
    chips_.Load_Trajectory(request_.chip, m.acceleration, m.velocity, m.target);
    chips_.Start_Trajectory(request_.chip);
}

void TestSequence::tick() {
    if (!running_) return;
    const Byte chip = request_.chip;
    hardware::Bus& bus = chips_.bus();
    const platform::Duration begun = bus.clock().now();
    // Before the positions: right after a read the chip is busy fetching its next word.
    const bool complete = chips_.Read_Completion(chip).trusted();
    std::int64_t error = 0;
    do {
        const Long desired = chips_.Read_Desired_Position(chip);
        const Long real = chips_.Read_Real_Position(chip);
        if (hooks_.read) hooks_.read(desired, real);
        error = std::int64_t{real} - desired;
        if (std::llabs(error) > std::llabs(peak_)) peak_ = error;
        if (run_check(error, request_.error_limit, false, bus.health(chip).responding) != RunCheck::Go_On) break;
    } while (bus.clock().now() - begun < read_burst_);
    switch (run_check(error, request_.error_limit, false, bus.health(chip).responding)) {
    case RunCheck::Chip_Not_Responding: finish(TestEnd::Chip_Not_Responding, std::nullopt); return;
    case RunCheck::Following_Error: finish(TestEnd::Following_Error, error); return;
    default: break;
    }
    const platform::Duration now = bus.clock().now();
    if (!completed_at_) {
        if (!complete) return;
        completed_at_ = now;
    }
    const TestMove& m = plan_.moves[move_];
    if (m.settles && now - *completed_at_ < request_.settle) return;
    if (++move_ < plan_.moves.size()) {
        begin_move();
        return;
    }
    finish(TestEnd::Finished, std::nullopt);
}

void TestSequence::end(TestEnd how) {
    if (running_) finish(how, std::nullopt);
}

void TestSequence::finish(TestEnd how, std::optional<std::int64_t> error) {
    running_ = false;
    timer_->set_enabled(false);
    const Byte chip = request_.chip;
    if (how == TestEnd::Stopped) chips_.Stop_Smoothly(chip);
    if (how == TestEnd::Following_Error || how == TestEnd::Chip_Not_Responding) chips_.Motor_Off(chip);
    const controller::Filter& f = saved_filter_;
    chips_.Load_Filter(chip, f.interval, f.kp, f.ki, f.kd, f.il);
    const controller::Trajectory& t = saved_trajectory_;
    chips_.Load_Trajectory(chip, t.acceleration, t.velocity, t.position);
    if (hooks_.ended) hooks_.ended(how, error);
}

}  // namespace machine
