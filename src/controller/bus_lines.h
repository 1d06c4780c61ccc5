#pragma once
// What the program said to the chips and what they answered, in words: one line
// per command with the meaning of its data words, per status read with its bits,
// per auxiliary write with the outputs it sets.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "controller/commands.h"
#include "hardware/bus_trace.h"

namespace controller {

// A command's data bytes as far as they came; the longest command (LTRJ with all
// three values) carries 14.
struct LineBytes {
    std::array<Byte, 14> bytes{};
    std::uint8_t size = 0;
    void push_back(Byte b) {
        if (size < bytes.size()) bytes[size++] = b;
    }
    std::span<const Byte> view() const { return {bytes.data(), size}; }
    // Only the bytes that came count (a status line has none: its repeats compare in a few steps).
    bool operator==(const LineBytes& o) const {
        if (size != o.size) return false;
        for (std::uint8_t i = 0; i < size; ++i)
            if (bytes[i] != o.bytes[i]) return false;
        return true;
    }
};

// Kept as the bytes themselves: a run makes millions of lines and shows a few, so the
// words are made only when asked for.
struct BusLine {
    // Bytes, so that a log's entry of a line with its time and count takes 48 bytes.
    enum class Kind : std::uint8_t { Command, Status, Aux, Reset, Data };
    Kind kind;
    std::int8_t chip;  // -1 for the auxiliary port and the common reset
    // The byte itself for status reads, auxiliary writes and data lines, the command code for commands.
    Byte code = 0;
    // A command's data written and read after it; a data line's byte is in the one it went.
    LineBytes written{};
    LineBytes read{};
    bool operator==(const BusLine&) const = default;

    std::string text() const;
    // A position read back (RDRP, RDDP, RDIP) or the target loaded by LTRJ.
    std::optional<std::int32_t> value() const;
};

// "C4: motor off, breakpoint reached, trajectory complete"; "00: no flag set".
std::string status_meaning(Byte status);
// "02: valve closed, rotary drive off"
std::string aux_meaning(Byte value);

// Reads bus events one at a time and hands on a line as soon as it is whole: a
// command once its data words are in, the next event when it has none. Status
// reads of a chip that is taking a command's data words belong to that command
// (the waits between its words) and are not lines of their own.
class BusReader {
public:
    using Sink = std::function<void(const BusLine&)>;
    explicit BusReader(Sink sink) : sink_(std::move(sink)) {}
    void take(const hardware::BusEvent& e) {
        // Inline: the waits between a command's words are the most frequent events, and make no line.
        if (e.kind == hardware::BusEventKind::Status && open_ && open_->chip == e.chip) return;
        read(e);
    }
    // Hands on a command still waiting for data words, as far as it came.
    void flush();

private:
    struct Open {
        Byte chip;
        Byte code;
        std::optional<Command> command;
        LineBytes written;
        LineBytes read;
    };
    void read(const hardware::BusEvent& e);
    void hand_on(const BusLine& line) { sink_(line); }

    Sink sink_;
    std::optional<Open> open_;
};

}  // namespace controller
