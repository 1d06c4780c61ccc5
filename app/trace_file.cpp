#include "trace_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace app {

namespace {

// Opened without blocking, so that a FIFO with no reader does not hold the program in open
// where no signal can end it: the open is tried again every 10 ms until a reader comes or
// `give_up` becomes readable. Then writes wait for the reader, as writes to a file do.
int open_for_writing(const std::string& file, int give_up, std::string& error) {
    for (;;) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd >= 0) {
            const int flags = fcntl(fd, F_GETFL);
            if (flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) return fd;
            ::close(fd);
        } else if (errno == ENXIO) {
            pollfd wait{give_up, POLLIN, 0};
            if (::poll(&wait, give_up >= 0 ? 1 : 0, 10) <= 0) continue;
            error = "the trace FIFO " + file + " had no reader when a signal ended the program";
            return -1;
        }
        error = "cannot write the trace file " + file + ": " + std::strerror(errno);
        return -1;
    }
}

}  // namespace

TracedPort::TracedPort(hardware::Port& inner, const std::string& file, int give_up) : inner_(inner), file_(file) {
    if (file.empty()) return;
    fd_ = open_for_writing(file, give_up, error_);
    if (fd_ < 0) return;
    struct stat st {};
    // An empty file is left as it is: ext4 takes a truncation to zero as a file being
    // replaced and, at close, starts writing the whole new trace out in this process.
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ftruncate(fd_, 0) != 0) {
        error_ = "cannot write the trace file " + file + ": " + std::strerror(errno);
        ::close(fd_);
        fd_ = -1;
        return;
    }
    recorder_ = std::make_unique<hardware::RecordingPort>(inner_, fd_);
}

TracedPort::~TracedPort() {
    flush();
    // The recorder was given fd_, so it goes before the descriptor is closed.
    recorder_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void TracedPort::flush() {
    if (!recorder_) return;
    recorder_->flush();
    if (!write_failed() || told_) return;
    told_ = true;
    std::cerr << "polisher: cannot write the trace file " << file_ << ": " << std::strerror(recorder_->write_error())
              << "; the trace is incomplete\n";
}

void TracedPort::after_handler(platform::Duration wall) {
    // The first call always flushes. After a flush at 100 ms, a call at 115 ms returns and one at
    // 120 ms flushes.
    if (flushed_at_ && wall - *flushed_at_ < flush_period) return;
    flushed_at_ = wall;
    flush();
}

}  // namespace app
