#pragma once
// The bus traffic of a recorded trace in short tokens, for comparing whole sequences.
#include <string>
#include <string_view>

#include "hardware/bus_trace.h"
#include "hardware/hex.h"

namespace test_support {

// "?" a status read, "C1F" a command byte, "W2A" a data byte written, "R38" a data
// byte read, "reset" the reset pulse, "A03" an auxiliary output; space-separated.
// With a chip given, only that chip's bus traffic.
inline std::string flow(std::string_view trace, int only_chip = -1) {
    using hardware::BusEventKind;
    std::string out;
    for (const auto& e : hardware::decode(trace)) {
        const bool chip_event = e.kind != BusEventKind::Reset && e.kind != BusEventKind::Aux;
        if (only_chip >= 0 && (!chip_event || e.chip != only_chip)) continue;
        const std::string byte = hardware::hex_byte(e.value);
        switch (e.kind) {
        case BusEventKind::Status: out += "?"; break;
        case BusEventKind::Command: out += "C" + byte; break;
        case BusEventKind::Data_Written: out += "W" + byte; break;
        case BusEventKind::Data_Read: out += "R" + byte; break;
        case BusEventKind::Reset: out += "reset"; break;
        case BusEventKind::Aux: out += "A" + byte; break;
        }
        out += ' ';
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace test_support
