#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "hardware/hex.h"
#include "hardware/port.h"

namespace hardware {

// One access as the trace records it: "W 181 FB\n".
inline constexpr std::size_t trace_line_size = 9;
// Whole lines within PIPE_BUF (4096), which a pipe takes in one piece or not at all.
inline constexpr std::size_t pipe_piece = 4096 / trace_line_size * trace_line_size;

namespace trace_text {
inline constexpr bool little_endian = std::endian::native == std::endian::little;
// `bytes` bytes of `v` (the first in its low byte) placed from byte `at` of a word, in memory order.
constexpr std::uint64_t placed(std::uint64_t v, int at, int bytes = 1) {
    if (little_endian) return v << (8 * at);
    std::uint64_t swapped = 0;
    for (int i = 0; i < bytes; ++i) swapped |= (v >> (8 * i) & 0xFF) << (8 * (bytes - 1 - i));
    return swapped << (8 * (8 - at - bytes));
}
// Every byte's two digits, the high one first.
inline constexpr std::array<std::uint16_t, 256> digit_pairs = [] {
    std::array<std::uint16_t, 256> pairs{};
    for (unsigned v = 0; v < pairs.size(); ++v)
        pairs[v] = static_cast<std::uint16_t>(static_cast<unsigned char>(hex_digits[v >> 4]) |
                                              static_cast<unsigned char>(hex_digits[v & 0xF]) << 8);
    return pairs;
}();
}  // namespace trace_text

// A line's first eight bytes ("W 181 FB") as one word, in memory order: stored whole, not
// byte by byte. The ninth is the newline.
constexpr std::uint64_t trace_head(char kind, std::uint16_t address, std::uint8_t value) {
    using namespace trace_text;
    return placed(static_cast<unsigned char>(kind), 0) | placed(' ', 1) |
           placed(static_cast<unsigned char>(hex_digits[(address >> 8) & 0xF]), 2) |
           placed(digit_pairs[address & 0xFF], 3, 2) | placed(' ', 5) | placed(digit_pairs[value], 6, 2);
}
constexpr std::array<char, trace_line_size> trace_line(char kind, std::uint16_t address, std::uint8_t value) {
    const std::uint64_t head = trace_head(kind, address, value);
    std::array<char, trace_line_size> line{};
    for (int i = 0; i < 8; ++i)
        line[static_cast<std::size_t>(i)] = static_cast<char>(head >> (8 * (trace_text::little_endian ? i : 7 - i)) & 0xFF);
    line[8] = '\n';
    return line;
}

// Passes every access on and records it as one line: "W 181 FB" or "R 180 C4".
class RecordingPort final : public Port {
public:
    // Records into memory (tests).
    explicit RecordingPort(Port& inner);
    // Records into the open file `fd` (not owned), in blocks of `block` bytes and
    // whenever flush() is called; a write system call per access would cost more
    // than the access itself, and the kernel takes a megabyte at a time at about
    // two thirds of what it costs in 64 KiB writes.
    RecordingPort(Port& inner, int fd, std::size_t block = 1024 * 1024);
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

    // Everything (no file), or what the file has not got yet.
    std::string_view text() const { return {buffer_.data(), static_cast<std::size_t>(end_ - buffer_.data())}; }
    void clear() { end_ = buffer_.data(); }

private:
    void record(char kind, std::uint16_t address, std::uint8_t value) {
        if (put(kind, address, value)) [[unlikely]]
            filled();
    }
    // A line goes in whole as two stores (the buffer always has room for one more); whether
    // the block is full now.
    bool put(char kind, std::uint16_t address, std::uint8_t value) {
        const std::uint64_t head = trace_head(kind, address, value);
        char* const at = end_;  // a char store could alias end_ itself: read it once
        std::memcpy(at, &head, sizeof head);
        at[8] = '\n';
        end_ = at + trace_line_size;
        return end_ >= full_;
    }
    // A write whose line filled the block, out of the way of the common path.
    [[gnu::noinline]] void filled_then_out(std::uint16_t address, std::uint8_t value);
    // The block is full: into the file with it, or (no file) a larger buffer.
    void filled();

    Port& inner_;
    int fd_ = -1;
    std::size_t block_ = 0;
    int error_ = 0;
    std::vector<char> buffer_;  // a block and room for one more line
    char* end_ = nullptr;       // of the lines recorded in buffer_
    char* full_ = nullptr;      // where the block ends
    std::int64_t start_ = -1;  // the file's offset when recording began; -1 where it has none
    std::uint64_t given_ = 0;  // what the file was given before buffer_
    std::size_t written_ = 0;  // of buffer_, what the flush under way has written (no offset to ask)
};

}  // namespace hardware
