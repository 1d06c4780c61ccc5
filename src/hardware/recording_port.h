#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "hardware/hex.h"
#include "hardware/port.h"

namespace hardware {

// One access as the trace records it: "W 181 FB\n".
inline constexpr std::size_t trace_line_size = 9;
// Whole lines within PIPE_BUF (4096), which a pipe takes in one piece or not at all.
inline constexpr std::size_t pipe_piece = 4096 / trace_line_size * trace_line_size;
constexpr std::array<char, trace_line_size> trace_line(char kind, std::uint16_t address, std::uint8_t value) {
    const char* digits = hex_digits;
    return {kind, ' ', digits[(address >> 8) & 0xF], digits[(address >> 4) & 0xF], digits[address & 0xF], ' ',
            digits[value >> 4], digits[value & 0xF], '\n'};
}

// Passes every access on and records it as one line: "W 181 FB" or "R 180 C4".
class RecordingPort final : public Port {
public:
    // Records into a string (tests).
    explicit RecordingPort(Port& inner);
    // Records into the open file `fd` (not owned), in blocks of `block` bytes and
    // whenever flush() is called; a write system call per access would cost more
    // than the access itself.
    RecordingPort(Port& inner, int fd, std::size_t block = 64 * 1024);
    ~RecordingPort() override;
    RecordingPort(const RecordingPort&) = delete;
    RecordingPort& operator=(const RecordingPort&) = delete;

    void Out32(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t Inp32(std::uint16_t address) override;

    // Writes out what the file has not got yet.
    void flush();
    // The same from a signal handler, followed by `line`: write(2) alone, no
    // allocation, no lock. A line that the interrupted code was appending may be
    // written half or not at all. A flush cut short is not written twice: a file
    // tells how much it holds; into a pipe a flush writes whole lines in pieces the
    // pipe takes whole or not at all, and counts them.
    void flush_in_signal_handler(const std::array<char, trace_line_size>& line) const noexcept;
    // The errno of the first failed write, 0 while none failed. After a failure
    // the accesses still pass on, but nothing more is written.
    int write_error() const { return error_; }

    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    void record(char kind, std::uint16_t address, std::uint8_t value);

    Port& inner_;
    int fd_ = -1;
    std::size_t block_ = 0;
    int error_ = 0;
    std::string text_;  // everything (no file), or what the file has not got yet
    std::int64_t start_ = -1;  // the file's offset when recording began; -1 where it has none
    std::uint64_t given_ = 0;  // what the file was given before text_
    std::size_t written_ = 0;  // of text_, what the flush under way has written (no offset to ask)
};

}  // namespace hardware
