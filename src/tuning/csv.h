#pragma once
// The bench's exports as CSV: a capture's points, and the figures of every capture.
#include <span>
#include <string>

#include "tuning/capture.h"

namespace tuning {

// "time_s,desired,real,error", one line a point.
std::string capture_csv(const Capture& c);
// One line a capture, in the bench's order; empty cells where a figure was not reached.
std::string figures_csv(std::span<const Capture> captures);

}  // namespace tuning
