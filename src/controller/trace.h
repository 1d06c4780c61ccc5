#pragma once
#include <string>
#include <vector>

#include "hardware/bus_trace.h"

namespace controller {

// One line per command with the data bytes that follow it, status reads left out:
// "chip 0: LTRJ 1F data 00 2A 00 00 01 2C", "chip 1: RDRP 0A read FF FF FF 38",
// "chip 0: data 5A" (data before any command), "reset", "aux 03".
std::vector<std::string> describe(const std::vector<hardware::BusEvent>& events);

}  // namespace controller
