#pragma once
// Text forms of numbers in the readouts. None depends on the system's locale.
#include <cstdint>
#include <string>

namespace machine {

// Settings and counters: a blank (or "-" when negative), then the magnitude in
// plain decimal rounded to 15 significant digits, without trailing zeros, without
// a zero before the point, and always with "." as the point: 0.7 -> " .7".
std::string Number_Text(double x);

// Positions and following errors: the digits, with a minus sign when negative.
std::string plain_text(std::int64_t x);

}  // namespace machine
