#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "hardware/ports.h"
#include "hardware/types.h"

namespace hardware {

// What a recorded port trace ("W 181 FB" / "R 180 C4" lines) meant on the chips' bus,
// seen as the chips see it: a byte is taken on the write strobe's rising edge.
enum class BusEventKind {
    Command,       // byte written to a chip's command port
    Data_Written,  // byte written to a chip's data port
    Status,        // byte read from a chip's command port
    Data_Read,     // byte read from a chip's data port
    Reset,         // the common reset line asserted
    Aux,           // byte written to the auxiliary outputs
};

struct BusEvent {
    BusEventKind kind;
    Byte chip;  // 0 for Reset and Aux
    Byte value;
    bool operator==(const BusEvent&) const = default;
};

// The same, one port access at a time, as the program makes them.
class BusDecoder {
public:
    using Sink = std::function<void(const BusEvent&)>;
    explicit BusDecoder(Sink sink) : sink_(std::move(sink)) {}
    // Inline, the usual writes first: a watched bus decodes every one of its port accesses,
    // and most of them only move a line.
    void write(std::uint16_t address, Byte value) {
        if (address == Data_Port) {
            data_latch_ = value;
            return;
        }
        if (address == Control_Port) {
            const Byte before = control_;
            control_ = value;
            const bool reset_falls = (before & line::Reset) && !(value & line::Reset);
            const bool strobe_rises = !(before & line::Write_Strobe) && (value & line::Write_Strobe);
            if (reset_falls || strobe_rises) control_edges(before, reset_falls, strobe_rises);
            return;
        }
        if (address == Aux_Port) sink_({BusEventKind::Aux, 0, value});
    }
    void read(std::uint16_t address, Byte value) {
        if (address != Data_Port) return;
        const auto chip = selected_chip(control_);
        if (chip && !(control_ & line::Read_Strobe)) {
            const auto kind = command_port(control_) ? BusEventKind::Status : BusEventKind::Data_Read;
            sink_({kind, *chip, value});
        }
    }
    // Decoding resumes after accesses it was not given: the line state is what was last
    // written to the data and the control port.
    void resume(Byte data_written, Byte control_written) {
        data_latch_ = data_written;
        control_ = control_written;
    }

private:
    // The events of a control write that lowered the reset line or raised the write strobe.
    [[gnu::noinline]] void control_edges(Byte before, bool reset_falls, bool strobe_rises) {
        if (reset_falls) sink_({BusEventKind::Reset, 0, 0});
        const auto chip = selected_chip(before);
        if (strobe_rises && chip && !(before & line::Write_Enable)) {
            const auto kind = command_port(before) ? BusEventKind::Command : BusEventKind::Data_Written;
            sink_({kind, *chip, data_latch_});
        }
    }
    // The chip whose select line is low, if exactly one is.
    static std::optional<Byte> selected_chip(Byte control) {
        const bool chip0 = !(control & line::Chip_Select_0);
        const bool chip1 = !(control & line::Chip_Select_1);
        if (chip0 == chip1) return std::nullopt;
        return chip0 ? Byte{0} : Byte{1};
    }
    static bool command_port(Byte control) { return !(control & line::Port_Select); }

    Sink sink_;
    Byte control_ = 0xFF;
    Byte data_latch_ = 0xFF;
};

// Lines that are not port accesses are skipped.
std::vector<BusEvent> decode(std::string_view trace);

}  // namespace hardware
