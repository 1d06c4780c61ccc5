#include "controller/bus_lines.h"

#include <array>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "hardware/hex.h"
#include "hardware/ports.h"

namespace controller {

using hardware::BusEvent;
using hardware::BusEventKind;

namespace {

std::string join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : ", ") + p;
    return text;
}

// The bytes as 16-bit words, high byte first; a lone last byte is left out.
std::vector<unsigned> words_of(std::span<const Byte> bytes) {
    std::vector<unsigned> words;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) words.push_back(unsigned{bytes[i]} << 8 | bytes[i + 1]);
    return words;
}

std::int32_t long_of(unsigned high, unsigned low) {
    // The shift is done unsigned and the sign comes from the final cast: 0xFFFF and 0xFFFE give
    // -2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(high) << 16 | low);
}

std::string hex4(unsigned w) { return hardware::Hex_Word(static_cast<Long>(w)); }

std::string trajectory_meaning(const std::vector<unsigned>& w) {
    if (w.empty()) return "";
    namespace tr = trajectory;
    const unsigned control = w[0];
    std::vector<std::string> parts;
    for (auto [bit, text] : {std::pair{tr::Forward, "forward"}, std::pair{tr::Velocity_Mode, "velocity mode"},
                             std::pair{tr::Stop_Smoothly, "stop smoothly"}, std::pair{tr::Stop_Abruptly, "stop abruptly"},
                             std::pair{tr::Motor_Off, "motor off"}})
        if (control & bit) parts.emplace_back(text);
    // Index of the next value's high word; word 0 is the control word. Only announced values take
    // up room, two words each: with acceleration and position announced, they sit in words 1-2 and
    // 3-4.
    std::size_t next = 1;
    bool first_value = true;
    for (auto [follows, relative, name] :
         {std::tuple{tr::Acceleration_Follows, tr::Acceleration_Relative, "acceleration"},
          std::tuple{tr::Velocity_Follows, tr::Velocity_Relative, "velocity"},
          std::tuple{tr::Position_Follows, tr::Position_Relative, "position"}}) {
        if (!(control & follows)) continue;
        std::string part = first_value ? "load " : "";
        first_value = false;
        if (control & relative) part += "relative ";
        part += name;
        // A value whose words did not all arrive is still named, without a number, so a cut-off
        // load shows what was announced.
        if (next + 1 < w.size()) part += " " + std::to_string(long_of(w[next], w[next + 1]));
        next += 2;
        parts.push_back(part);
    }
    return join(parts);
}

std::string filter_meaning(const std::vector<unsigned>& w) {
    if (w.empty()) return "";
    namespace fl = filter;
    const unsigned control = w[0];
    // The control word's high byte is the interval, its low byte the flags: a high byte of 0x19
    // reads as 25.
    std::vector<std::string> parts{"load filter, derivative interval " + std::to_string(control >> 8)};
    std::size_t next = 1;
    for (auto [bit, name] : {std::pair{fl::Kp_Follows, "kp"}, std::pair{fl::Ki_Follows, "ki"},
                             std::pair{fl::Kd_Follows, "kd"}, std::pair{fl::Il_Follows, "il"}}) {
        if (!(control & bit)) continue;
        // Filter values are single unsigned words, so the index moves by one here and not by two
        // as in a trajectory.
        parts.push_back(std::string(name) + (next < w.size() ? " " + std::to_string(w[next]) : ""));
        ++next;
    }
    return join(parts);
}

// The meaning of a command with the words written and read after it.
std::string command_meaning(Byte code, const std::vector<unsigned>& written, const std::vector<unsigned>& read) {
    // These helpers bring their own leading space and give an empty string when the words are
    // missing, so a cut-off command keeps its name with nothing trailing. Words read back are
    // shown signed (0xFFFF as -1), words written unsigned.
    const auto read_long = [&] { return read.size() >= 2 ? " " + std::to_string(long_of(read[0], read[1])) : ""; };
    const auto read_word = [&] { return read.empty() ? "" : " " + std::to_string(static_cast<std::int16_t>(read[0])); };
    const auto written_word = [&] { return written.empty() ? "" : " " + std::to_string(written[0]); };
    const auto written_hex = [&] { return written.empty() ? "" : " " + hex4(written[0]); };
    switch (code) {
        case code::STT: return "start trajectory";
        case code::DFH: return "define home";
        case code::SIP: return "set index position";
        case code::UDF: return "update filter";
        case code::RDDP: return "desired position" + read_long();
        case code::RDIP: return "index position" + read_long();
        case code::RDRP: return "real position" + read_long();
        case code::RDDV: return "desired velocity" + read_long();
        case code::RDRV: return "real velocity" + read_word();
        case code::RDSIGS: return "signals" + (read.empty() ? std::string() : " " + hex4(read[0]));
        case code::RDSUM: return "integration sum" + read_word();
        case code::RSTI: return "reset interrupts, keep" + written_hex();
        case code::MSKI: return "mask interrupts" + written_hex();
        case code::LPES: return "position error for stop" + written_word();
        case code::LPEI: return "position error for interrupt" + written_word();
        case code::LFIL: return filter_meaning(written);
        case code::LTRJ: return trajectory_meaning(written);
    }
    return "";
}

// The position a command carries: read back, or loaded as the target.
std::optional<std::int32_t> position_of(Byte code, const std::vector<unsigned>& written, const std::vector<unsigned>& read) {
    if (code == code::RDRP || code == code::RDDP || code == code::RDIP) {
        if (read.size() >= 2) return long_of(read[0], read[1]);
        return std::nullopt;
    }
    if (code != code::LTRJ || written.empty() || !(written[0] & trajectory::Position_Follows)) return std::nullopt;
    // The position comes last, so each value announced before it pushes it back two words. With
    // all three present it starts at word 5 and ends at word 6, the last of the 14 bytes a line
    // can hold.
    std::size_t at = 1;
    if (written[0] & trajectory::Acceleration_Follows) at += 2;
    if (written[0] & trajectory::Velocity_Follows) at += 2;
    if (at + 1 < written.size()) return long_of(written[at], written[at + 1]);
    return std::nullopt;
}

}  // namespace

namespace {

std::string status_words(Byte status) {
    namespace st = hardware::status;
    static constexpr std::array<std::pair<Byte, const char*>, 8> bits{{
        {st::Motor_Off, "motor off"},
        {st::Breakpoint, "breakpoint reached"},
        {st::Position_Error, "excessive position error"},
        {st::Wraparound, "wraparound"},
        {st::Index_Captured, "index pulse captured"},
        {st::Trajectory_Complete, "trajectory complete"},
        {st::Command_Error, "command error"},
        {st::Busy, "busy"},
    }};
    std::vector<std::string> parts;
    for (auto [bit, text] : bits)
        if (status & bit) parts.emplace_back(text);
    return hardware::hex_byte(status) + ": " + (parts.empty() ? std::string("no flag set") : join(parts));
}

}  // namespace

// A busy wait reads the status again and again: each byte's words are made once.
std::string status_meaning(Byte status) {
    static const std::array<std::string, 256> words = [] {
        std::array<std::string, 256> w;
        // The counter is wider than a byte because a Byte could never reach 256 and the loop would
        // not end.
        for (unsigned b = 0; b < 256; ++b) w[b] = status_words(static_cast<Byte>(b));
        return w;
    }();
    return words[status];
}

std::string aux_meaning(Byte value) {
    namespace ax = hardware::aux;
    // The two bits have opposite senses: a set bit opens the valve but switches the rotary drive
    // off.
    return hardware::hex_byte(value) + ": valve " + ((value & ax::Abrasive_Valve) ? "open" : "closed") + ", rotary drive " +
           ((value & ax::Rotary_Drive) ? "off" : "on");
}

namespace {

// Whether a command has all the data words it takes.
bool complete(Byte code, const std::optional<Command>& command, const LineBytes& written, const LineBytes& read) {
    // An unknown code counts as complete at once, so it never stays open and data bytes after it
    // become lines of their own.
    if (!command) return true;
    const Command& c = *command;
    std::size_t words_written = 0;
    // A negative count means the control word decides. Until its two bytes are in, the length is
    // unknown and the command stays open; then the control word itself adds one. A trajectory load
    // of velocity alone needs 1 + 2 words, or 6 bytes.
    if (c.words_written >= 0) {
        words_written = static_cast<std::size_t>(c.words_written);
    } else {
        if (written.size < 2) return false;
        words_written = 1 + static_cast<std::size_t>(words_announced(code, unsigned{written.bytes[0]} << 8 | written.bytes[1]));
    }
    return written.size >= 2 * words_written && read.size >= 2 * static_cast<std::size_t>(c.words_read);
}

std::string command_text(Byte code, const LineBytes& written_bytes, const LineBytes& read_bytes) {
    const std::optional<Command> c = command(code);
    if (!c) return "unknown command " + hardware::hex_byte(code);
    std::string text(c->mnemonic);
    // The meaning is empty when a load was cut off before its control word; the mnemonic then
    // stands without a colon, as in "LTRJ (incomplete)".
    if (const std::string meaning = command_meaning(code, words_of(written_bytes.view()), words_of(read_bytes.view()));
        !meaning.empty())
        text += ": " + meaning;
    if (!complete(code, c, written_bytes, read_bytes)) text += " (incomplete)";
    return text;
}

}  // namespace

std::string BusLine::text() const {
    switch (kind) {
        case Kind::Command: return command_text(code, written, read);
        case Kind::Status: return status_meaning(code);
        case Kind::Aux: return aux_meaning(code);
        case Kind::Reset: return "reset";
        case Kind::Data: return std::string(written.size ? "data written " : "data read ") + hardware::hex_byte(code);
    }
    return "";
}

std::optional<std::int32_t> BusLine::value() const {
    if (kind != Kind::Command) return std::nullopt;
    return position_of(code, words_of(written.view()), words_of(read.view()));
}

void BusReader::flush() {
    if (!open_) return;
    const BusLine line{BusLine::Kind::Command, static_cast<std::int8_t>(open_->chip), open_->code, open_->written, open_->read};
    open_.reset();
    hand_on(line);
}

void BusReader::read(const BusEvent& e) {
    switch (e.kind) {
        case BusEventKind::Command:
            flush();
            open_.emplace(e.chip, e.value, command(e.value));  // in place: no copy read back from the stack
            if (complete(e.value, open_->command, {}, {})) flush();
            return;
        case BusEventKind::Data_Written:
        case BusEventKind::Data_Read: {
            const bool written = e.kind == BusEventKind::Data_Written;
            if (open_ && open_->chip == e.chip) {
                (written ? open_->written : open_->read).push_back(e.value);
                if (complete(open_->code, open_->command, open_->written, open_->read)) flush();
                return;
            }
            flush();
            BusLine data{BusLine::Kind::Data, static_cast<std::int8_t>(e.chip), e.value};
            (written ? data.written : data.read).push_back(e.value);
            hand_on(data);
            return;
        }
        case BusEventKind::Status:  // not the chip taking a command's words (take())
            flush();
            hand_on({BusLine::Kind::Status, static_cast<std::int8_t>(e.chip), e.value});
            return;
        case BusEventKind::Reset:
            flush();
            hand_on({BusLine::Kind::Reset, -1});
            return;
        case BusEventKind::Aux:
            flush();
            hand_on({BusLine::Kind::Aux, -1, e.value});
            return;
    }
}

}  // namespace controller
