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

// The same, told by whoever keeps the lines (the bus, the trace's reader) of only the
// accesses that can make an event: a control write that lowers the reset line or raises
// the write strobe, a read of the data port, a write of the auxiliary port.
class BusDecoder {
public:
    using Sink = std::function<void(const BusEvent&)>;
    explicit BusDecoder(Sink sink) : sink_(std::move(sink)) {}

    static bool makes_event(Byte before, Byte after) {
        const bool reset_falls = (before & line::Reset) && !(after & line::Reset);
        const bool strobe_rises = !(before & line::Write_Strobe) && (after & line::Write_Strobe);
        return reset_falls || strobe_rises;
    }
    // The control lines went from `before` to `after` (makes_event()); `data` was last
    // written to the data port.
    void control_written(Byte before, Byte after, Byte data) {
        if ((before & line::Reset) && !(after & line::Reset)) sink_({BusEventKind::Reset, 0, 0});
        const auto chip = selected_chip(before);
        if (!(before & line::Write_Strobe) && (after & line::Write_Strobe) && chip && !(before & line::Write_Enable)) {
            const auto kind = command_port(before) ? BusEventKind::Command : BusEventKind::Data_Written;
            sink_({kind, *chip, data});
        }
    }
    // `value` read from the data port while the control lines were `control`.
    void data_read(Byte control, Byte value) {
        const auto chip = selected_chip(control);
        if (chip && !(control & line::Read_Strobe)) {
            const auto kind = command_port(control) ? BusEventKind::Status : BusEventKind::Data_Read;
            sink_({kind, *chip, value});
        }
    }
    void aux_written(Byte value) { sink_({BusEventKind::Aux, 0, value}); }

private:
    // The chip whose select line is low, if exactly one is.
    static std::optional<Byte> selected_chip(Byte control) {
        const bool chip0 = !(control & line::Chip_Select_0);
        const bool chip1 = !(control & line::Chip_Select_1);
        if (chip0 == chip1) return std::nullopt;
        return chip0 ? Byte{0} : Byte{1};
    }
    static bool command_port(Byte control) { return !(control & line::Port_Select); }

    Sink sink_;
};

// Lines that are not port accesses are skipped.
std::vector<BusEvent> decode(std::string_view trace);

}  // namespace hardware
