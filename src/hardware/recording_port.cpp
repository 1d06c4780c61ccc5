#include "hardware/recording_port.h"

#include <unistd.h>

#include <cerrno>

namespace hardware {

RecordingPort::RecordingPort(Port& inner) : inner_(inner) {}

RecordingPort::RecordingPort(Port& inner, int fd, std::size_t block) : inner_(inner), fd_(fd), block_(block) {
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
    if (!text_.empty()) [[maybe_unused]] const ssize_t n = ::write(fd_, text_.data(), text_.size());
    [[maybe_unused]] const ssize_t n = ::write(fd_, line.data(), line.size());
    errno = saved;
}

void RecordingPort::flush() {
    if (fd_ < 0 || error_ != 0) return;
    std::size_t done = 0;
    while (done < text_.size()) {
        const ssize_t n = ::write(fd_, text_.data() + done, text_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error_ = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    text_.clear();
}

}  // namespace hardware
