#pragma once
// The alarm line's words for what it tells.
#include <string>

#include "controller/defaults.h"
#include "machine/events.h"

namespace machine {

std::string axis_name(Axis a);
// A trip's words: "run ended at stroke 8 (following error -9179 over the limit 8000)".
std::string run_end_words(const RunEnded& e, Duration at);
// "main homing ended: following error 9001 over the limit 8000"
std::string homing_trip_words(const HomingTripped& e);
std::string not_responding_words(Byte chip);
std::string responding_again_words(Byte chip);
std::string trajectory_timeouts_words(Byte chip, unsigned count);
std::string command_error_words(Byte chip);
std::string serial_answers_again_words();
// "main filter loaded: kp 20, ki 4, kd 30, il 2000, derivative interval 25"
std::string loaded_words(Axis a, const controller::Filter& f);
// "main trajectory loaded: acceleration 300, velocity 1000000, position 55000"
std::string loaded_words(Axis a, const controller::Trajectory& t);
// "homing main axis: seeking the switch, 12 s"
std::string seeking_words(Axis a, Duration seeking);
// "home found: main axis at 193"
std::string home_found_words(Axis a, Long position);
// "homing main axis: returning to 0"
std::string returning_words(Axis a);
// "homing finished: main axis"
std::string homed_words(Axis a);
// "homing cancelled: main axis"
std::string homing_cancelled_words(Axis a);
// "homing main axis: switch not seen after 31 s: check the switch and its cable"
std::string switch_not_seen_words(Axis a, Duration seeking);

}  // namespace machine
