#include "hardware/bus_trace.h"

#include <optional>

#include "hardware/hex.h"
#include "hardware/ports.h"

namespace hardware {

namespace {

// Folds digits from the left, so "181" goes 1, 24, 385; an empty field or a non-hex character
// gives no value.
std::optional<unsigned> hex_field(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        const std::uint8_t d = hex_digit_value(c);
        if (d > 0xF) return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

}  // namespace

std::vector<BusEvent> decode(std::string_view trace) {
    std::vector<BusEvent> events;
    BusDecoder decoder([&events](const BusEvent& e) { events.push_back(e); });
    Byte control = 0xFF, data = 0xFF;
    while (!trace.empty()) {
        const std::size_t end = trace.find('\n');
        const std::string_view text = trace.substr(0, end);
        trace = end == std::string_view::npos ? std::string_view{} : trace.substr(end + 1);
        if (text.size() != 8 || text[1] != ' ' || text[5] != ' ') continue;
        const auto address = hex_field(text.substr(2, 3));
        const auto value = hex_field(text.substr(6, 2));
        if (!address || !value) continue;
        const auto port = static_cast<std::uint16_t>(*address);
        const auto byte = static_cast<Byte>(*value);
        if (text[0] == 'W') {
            if (port == Data_Port) data = byte;
            if (port == Control_Port && BusDecoder::makes_event(control, byte)) decoder.control_written(control, byte, data);
            if (port == Control_Port) control = byte;
            if (port == Aux_Port) decoder.aux_written(byte);
        } else if (text[0] == 'R' && port == Data_Port) {
            decoder.data_read(control, byte);
        }
    }
    return events;
}

}  // namespace hardware
