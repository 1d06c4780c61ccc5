#include "platform/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

namespace {

// The handler's state: where it writes, and a mark that it has written, so that the loop can
// ask between every two events without a system call.
volatile std::sig_atomic_t write_end = -1;
volatile std::sig_atomic_t written = 0;

extern "C" void note_signal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal waiting to be taken: nothing is lost.
    [[maybe_unused]] const ssize_t n = ::write(write_end, &byte, 1);
    // Marked after the write: whoever sees the mark finds the byte in the pipe.
    written = 1;
    errno = saved;
}

}  // namespace

ExitSignals::ExitSignals() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    read_end_ = ends[0];
    write_end = ends[1];
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // system calls the loop is in go on; the pipe wakes it
    for (std::size_t i = 0; i < caught.size(); ++i) ::sigaction(caught[i], &action, &previous_[i]);
    // Blocked by whoever started the program, they would never arrive; one already
    // waiting comes now, into the pipe.
    sigset_t set;
    sigemptyset(&set);
    for (const int s : caught) sigaddset(&set, s);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

ExitSignals::~ExitSignals() {
    for (std::size_t i = 0; i < caught.size(); ++i) ::sigaction(caught[i], &previous_[i], nullptr);
    ::close(write_end);
    write_end = -1;
    ::close(read_end_);
}

std::string ExitSignals::name(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("signal SIG") + abbreviation : "signal " + std::to_string(signal);
}

int ExitSignals::take() {
    if (!written) return 0;
    written = 0;
    int first = 0;
    unsigned char bytes[16];
    ssize_t n;
    while ((n = ::read(read_end_, bytes, sizeof bytes)) > 0)
        if (first == 0) first = bytes[0];
    return first;
}

}  // namespace platform
