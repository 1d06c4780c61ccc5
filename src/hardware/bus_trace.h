#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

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
    void write(std::uint16_t address, Byte value);
    void read(std::uint16_t address, Byte value);
    // Decoding resumes after accesses it was not given: the line state is what was last
    // written to the data and the control port.
    void resume(Byte data_written, Byte control_written) {
        data_latch_ = data_written;
        control_ = control_written;
    }

private:
    Sink sink_;
    Byte control_ = 0xFF;
    Byte data_latch_ = 0xFF;
};

// Lines that are not port accesses are skipped.
std::vector<BusEvent> decode(std::string_view trace);

}  // namespace hardware
