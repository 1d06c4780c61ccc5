#include "hardware/bus_trace.h"

#include <optional>

#include "hardware/hex.h"
#include "hardware/ports.h"

namespace hardware {

namespace {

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

// The chip whose select line is low, if exactly one is.
std::optional<Byte> selected_chip(Byte control) {
    const bool chip0 = !(control & line::Chip_Select_0);
    const bool chip1 = !(control & line::Chip_Select_1);
    if (chip0 == chip1) return std::nullopt;
    return chip0 ? Byte{0} : Byte{1};
}

bool command_port(Byte control) { return !(control & line::Port_Select); }

}  // namespace

void BusDecoder::write(std::uint16_t address, Byte value) {
    if (address == Data_Port) {
        data_latch_ = value;
    } else if (address == Control_Port) {
        if ((control_ & line::Reset) && !(value & line::Reset)) sink_({BusEventKind::Reset, 0, 0});
        const bool strobe_rises = !(control_ & line::Write_Strobe) && (value & line::Write_Strobe);
        const auto chip = selected_chip(control_);
        if (strobe_rises && chip && !(control_ & line::Write_Enable)) {
            const auto kind = command_port(control_) ? BusEventKind::Command : BusEventKind::Data_Written;
            sink_({kind, *chip, data_latch_});
        }
        control_ = value;
    } else if (address == Aux_Port) {
        sink_({BusEventKind::Aux, 0, value});
    }
}

void BusDecoder::read(std::uint16_t address, Byte value) {
    if (address != Data_Port) return;
    const auto chip = selected_chip(control_);
    if (chip && !(control_ & line::Read_Strobe)) {
        const auto kind = command_port(control_) ? BusEventKind::Status : BusEventKind::Data_Read;
        sink_({kind, *chip, value});
    }
}

std::vector<BusEvent> decode(std::string_view trace) {
    std::vector<BusEvent> events;
    BusDecoder decoder([&events](const BusEvent& e) { events.push_back(e); });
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
        if (text[0] == 'W') decoder.write(port, byte);
        else if (text[0] == 'R') decoder.read(port, byte);
    }
    return events;
}

}  // namespace hardware
