/*
 * Opens the trace file, checks that it may be used, and only then puts a recorder in front of the
 * port. A refusal closes the descriptor and leaves no recorder, so port() gives the inner port.
 * Handlers flush at a limited rate; a last flush writes the rest.
 */
#include "trace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace app {

namespace {

bool same_file(int fd, const std::string& other) {
    struct stat a {}, b {};
    return !other.empty() && fstat(fd, &a) == 0 && stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

TracedPort::TracedPort(hardware::Port& inner, const std::string& file, const std::string& script)
    : inner_(inner), file_(file) {
    if (file.empty()) return;
    // Opened without truncating, so that a trace that turns out to be the script leaves it whole.
    fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = "cannot write the trace file " + file + ": " + std::strerror(errno);
        return;
    }
    struct stat st {};
    // The script is ruled out before anything is cut. Only regular files are truncated, since
    // ftruncate fails on a pipe.
    if (same_file(fd_, script)) {
        error_ = "the trace file " + file + " is the script " + script + "; the trace needs a file of its own";
    } else if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd_, 0) != 0) {
        error_ = "cannot write the trace file " + file + ": " + std::strerror(errno);
    }
    if (!error_.empty()) {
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
