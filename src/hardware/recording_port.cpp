#include "hardware/recording_port.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace hardware {

namespace {

constexpr std::size_t memory_block = 64 * 1024;

}  // namespace

RecordingPort::RecordingPort(Port& inner) : RecordingPort(inner, -1, memory_block) {}

RecordingPort::RecordingPort(Port& inner, int fd, std::size_t block)
    : inner_(inner), fd_(fd), block_(std::max(block, trace_line_size)), buffer_(block_ + trace_line_size),
      end_(buffer_.data()), full_(buffer_.data() + block_), start_(fd >= 0 ? ::lseek(fd, 0, SEEK_CUR) : -1) {}

RecordingPort::~RecordingPort() { flush(); }

// Recorded first, so that the access is the last thing done: a jump, not a call.
void RecordingPort::Out32(std::uint16_t address, std::uint8_t value) {
    if (put('W', address, value)) [[unlikely]]
        return filled_then_out(address, value);
    inner_.Out32(address, value);
}

void RecordingPort::filled_then_out(std::uint16_t address, std::uint8_t value) {
    filled();
    inner_.Out32(address, value);
}

std::uint8_t RecordingPort::Inp32(std::uint16_t address) {
    const std::uint8_t value = inner_.Inp32(address);
    record('R', address, value);
    return value;
}

void RecordingPort::filled() {
    if (fd_ >= 0) {
        flush();
        return;
    }
    const std::size_t used = static_cast<std::size_t>(end_ - buffer_.data());
    block_ *= 2;
    buffer_.resize(block_ + trace_line_size);
    end_ = buffer_.data() + used;
    full_ = buffer_.data() + block_;
}

void RecordingPort::flush_in_signal_handler(const std::array<char, trace_line_size>& line) const noexcept {
    if (fd_ < 0 || error_ != 0) return;
    const int saved = errno;
    // A signal that came between a flush's write and its letting go of the block
    // finds the file already holding some of the buffer's lines: only the rest is written.
    const std::string_view text = this->text();
    std::size_t from = std::min(written_, text.size());
    if (const off_t at = start_ >= 0 ? ::lseek(fd_, 0, SEEK_CUR) : -1; at >= 0) {
        const std::uint64_t in_file = static_cast<std::uint64_t>(at - start_);
        from = in_file > given_ ? static_cast<std::size_t>(std::min<std::uint64_t>(in_file - given_, text.size())) : 0;
    }
    if (from < text.size()) [[maybe_unused]] const ssize_t n = ::write(fd_, text.data() + from, text.size() - from);
    [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
    errno = saved;
}

void RecordingPort::flush() {
    if (fd_ < 0) return;
    if (error_ != 0) {
        clear();
        return;
    }
    const std::string_view text = this->text();
    std::size_t done = 0;
    const std::size_t piece = start_ >= 0 ? text.size() : pipe_piece;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, std::min(piece, text.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        written_ = done;
    }
    clear();
    // Let go of the block before counting it given: a signal handler in between writes nothing.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    given_ += done;
    written_ = 0;
}

}  // namespace hardware
