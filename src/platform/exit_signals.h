#pragma once
#include <array>
#include <csignal>
#include <string>

namespace platform {

// SIGTERM, SIGINT and SIGHUP (terminal closed, session logged out, system
// shutting down, Ctrl+C) taken into the program's own loop: the handler only
// writes the signal's number into a pipe, and the loop, between two handlers,
// sees fd() become readable and runs the orderly exit. One instance at a time,
// made first thing in main so that no signal finds the program without it.
class ExitSignals {
public:
    static constexpr std::array<int, 3> caught{SIGTERM, SIGINT, SIGHUP};

    ExitSignals();
    // The previous dispositions come back; the pipe is closed.
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

    // Readable while a signal is waiting to be taken.
    int fd() const { return read_end_; }
    // The first signal that came since the last call, or 0; empties the pipe.
    int take();
    // "signal SIGTERM"
    static std::string name(int signal);

private:
    int read_end_ = -1;
    std::array<struct sigaction, caught.size()> previous_{};
};

}  // namespace platform
