#include "hardware/bus_trace.h"

#include <optional>

#include "hardware/ports.h"

namespace hardware {

namespace {

std::optional<unsigned> hex_field(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned v = 0;
    for (char c : text) {
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
        v = v * 16 + d;
    }
    return v;
}

// The chip whose select line is low, if exactly one is.
std::optional<Byte> selected_chip(Byte control) {
    const bool chip0 = !(control & line::Chip_Select_0);
    const bool chip1 = !(control & line::Chip_Select_1);
    if (chip0 == chip1) return std::nullopt;
    return chip0 ? Byte{0} : Byte{1};
}

bool command_port(Byte control) { return !(control & line::Port_Select); }

}  // namespace

std::vector<BusEvent> decode(std::string_view trace) {
    std::vector<BusEvent> events;
    Byte control = 0xFF;
    Byte data_latch = 0xFF;
    while (!trace.empty()) {
        const std::size_t end = trace.find('\n');
        const std::string_view text = trace.substr(0, end);
        trace = end == std::string_view::npos ? std::string_view{} : trace.substr(end + 1);
        if (text.size() != 8 || text[1] != ' ' || text[5] != ' ') continue;
        const auto address = hex_field(text.substr(2, 3));
        const auto value = hex_field(text.substr(6, 2));
        if (!address || !value) continue;
        const auto byte = static_cast<Byte>(*value);
        if (text[0] == 'W') {
            if (*address == Data_Port) {
                data_latch = byte;
            } else if (*address == Control_Port) {
                if ((control & line::Reset) && !(byte & line::Reset)) events.push_back({BusEventKind::Reset, 0, 0});
                const bool strobe_rises = !(control & line::Write_Strobe) && (byte & line::Write_Strobe);
                const auto chip = selected_chip(control);
                if (strobe_rises && chip && !(control & line::Write_Enable)) {
                    const auto kind = command_port(control) ? BusEventKind::Command : BusEventKind::Data_Written;
                    events.push_back({kind, *chip, data_latch});
                }
                control = byte;
            } else if (*address == Aux_Port) {
                events.push_back({BusEventKind::Aux, 0, byte});
            }
        } else if (text[0] == 'R' && *address == Data_Port) {
            const auto chip = selected_chip(control);
            if (chip && !(control & line::Read_Strobe)) {
                const auto kind = command_port(control) ? BusEventKind::Status : BusEventKind::Data_Read;
                events.push_back({kind, *chip, byte});
            }
        }
    }
    return events;
}

}  // namespace hardware
