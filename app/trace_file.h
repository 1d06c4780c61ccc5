#pragma once
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "hardware/port.h"
#include "hardware/recording_port.h"
#include "platform/clock.h"

namespace app {

// The port the program talks to: the card itself, or, with --trace FILE, a
// recorder in front of it that writes each access to FILE.
class TracedPort {
public:
    // An empty `file` records nothing. When FILE cannot be written, ok() is false and
    // error() says why; FILE is then untouched. A FIFO with no reader yet is waited for,
    // without blocking: readable `give_up` (the exit signals' pipe) ends the wait.
    TracedPort(hardware::Port& inner, const std::string& file, int give_up = -1);
    ~TracedPort();
    TracedPort(const TracedPort&) = delete;
    TracedPort& operator=(const TracedPort&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    hardware::Port& port() { return recorder_ ? *recorder_ : inner_; }
    // The recorder of the trace file, or null when nothing is recorded.
    const hardware::RecordingPort* recorder() const { return recorder_.get(); }

    // Writes out what is recorded so far (at the end). The first write error is told on
    // stderr once; the program carries on, untraced from there.
    void flush();
    // After every handler, `wall` being the real clock's time: writes out at most every
    // `flush_period`. On the real clock that is after each handler that did something;
    // a virtual session runs hours of handlers in a second, and a small write for each
    // one cost more than the accesses. A crash still writes the rest (the crash guard).
    void after_handler(platform::Duration wall);
    static constexpr platform::Duration flush_period = std::chrono::milliseconds(20);
    bool write_failed() const { return recorder_ && recorder_->write_error() != 0; }

private:
    hardware::Port& inner_;
    std::string file_;
    int fd_ = -1;
    std::unique_ptr<hardware::RecordingPort> recorder_;
    std::string error_;
    bool told_ = false;
    std::optional<platform::Duration> flushed_at_;
};

}  // namespace app
