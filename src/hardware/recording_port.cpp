/*
 * Stands between a caller and the real port: each access is passed on first and then appended to
 * text_ as one nine-byte line. Without a descriptor text_ just grows; with one, record flushes it
 * as soon as a block is full, and the destructor flushes the rest. text_, written_, given_ and
 * start_ are shared with the signal handler's flush, which works out from them what is already
 * out, so flush must update them in its present order.
 */
#include "hardware/recording_port.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace hardware {

RecordingPort::RecordingPort(Port& inner) : inner_(inner) {}

RecordingPort::RecordingPort(Port& inner, int fd, std::size_t block)
    : inner_(inner), fd_(fd), block_(block), start_(::lseek(fd, 0, SEEK_CUR)) {
    // record flushes once block_ is reached, so text_ exceeds it by at most 8 bytes; with this
    // room an append need not move the buffer a signal handler may be reading.
    text_.reserve(block_ + 16);
}

RecordingPort::~RecordingPort() { flush(); }

void RecordingPort::Out32(std::uint16_t address, std::uint8_t value) {
    inner_.Out32(address, value);
    record('W', address, value);
}

std::uint8_t RecordingPort::Inp32(std::uint16_t address) {
    const std::uint8_t value = inner_.Inp32(address);
    record('R', address, value);
    return value;
}

void RecordingPort::record(char kind, std::uint16_t address, std::uint8_t value) {
    const std::array<char, trace_line_size> line = trace_line(kind, address, value);
    if (fd_ >= 0 && error_ != 0) return;
    text_.append(line.data(), line.size());
    if (fd_ >= 0 && text_.size() >= block_) flush();
}

void RecordingPort::flush_in_signal_handler(const std::array<char, trace_line_size>& line) const noexcept {
    if (fd_ < 0 || error_ != 0) return;
    const int saved = errno;
    // A signal that came between a flush's write and its letting go of the block
    // finds the file already holding (some of) text_: only the rest is written.
    std::size_t from = std::min(written_, text_.size());
    if (const off_t at = start_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1; at >= 0) {
        const std::uint64_t in_file = static_cast<std::uint64_t>(at - start_);
        // With start_ 0, given_ 900 and the offset at 1350, the first 450 bytes of text_ are
        // already in the file.
        from = in_file > given_ ? static_cast<std::size_t>(std::min<std::uint64_t>(in_file - given_, text_.size())) : 0;
    }
    if (from < text_.size()) [[maybe_unused]] const ssize_t n = ::write(fd_, text_.data() + from, text_.size() - from);
    [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
    errno = saved;
}

void RecordingPort::flush() {
    if (fd_ < 0 || error_ != 0) return;
    std::size_t done = 0;
    const std::size_t piece = start_ >= 0 ? text_.size() : pipe_piece;
    while (done < text_.size()) {
        const ssize_t n = ::write(fd_, text_.data() + done, std::min(piece, text_.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as EIO, since retrying it could loop forever.
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        written_ = done;
    }
    text_.clear();
    // Let go of the block before counting it given: a signal handler in between writes nothing.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    given_ += done;
    written_ = 0;
}

}  // namespace hardware
