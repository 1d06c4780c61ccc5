#pragma once
// The tuning bench's facts in words, one wording each, for the status line, the
// journal and the bench window.
#include <optional>
#include <string>

#include "controller/defaults.h"
#include "machine/events.h"

namespace machine {

std::string axis_words(Axis axis);  // "main axis"
// "kp 20, ki 4, kd 30, il 2000, derivative interval 25"
std::string filter_words(const controller::Filter& f);
// "kp 20 to 10, ki 4, kd 30, il 2000, derivative interval 25": each value that changed with its old one.
std::string filter_change_words(const controller::Filter& before, const controller::Filter& after);
// "step of 2400 counts", "1 stroke", "3 strokes"
std::string test_words(TestKind kind, Long step, int strokes);
// "finished", "stopped by the operator", "following error 8123 over the limit 8000", ...
std::string test_end_words(Axis axis, TestEnd how, std::optional<std::int64_t> error, std::int64_t limit);
// The status line's and journal's lines.
std::string test_started_line(const TestStarted& e);
std::string test_ended_line(const TestEnded& e);
std::string gains_used_line(const GainsUsed& e);

}  // namespace machine
