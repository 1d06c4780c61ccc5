#include "platform/mscomm.h"

namespace platform {

namespace {

std::string port_name(int comm_port, const ModemLines& lines) {
    return "serial port " + std::to_string(comm_port) + " (" + lines.device() + ")";
}

constexpr const char* events_off = "; home switch events are off";

}  // namespace

MSComm::MSComm(Timers& timers, ModemLinesFactory& factory)
    : timers_(timers), factory_(factory), poll_timer_(timers.make([this] { poll(); })) {
    poll_timer_->set_interval(poll_ms);
}

MSComm::~MSComm() {
    close();
    *session_ = -1;
}

bool MSComm::PortOpen() const { return open_; }

void MSComm::PortOpen(bool open) {
    if (open == open_) return;
    if (!open) {
        close();
        return;
    }
    auto lines = factory_.lines(CommPort);
    if (!lines) {
        fault_ = "serial port " + std::to_string(CommPort) + " does not exist" + events_off;
        return;
    }
    std::string reason;
    if (!lines->open(reason)) {
        fault_ = port_name(CommPort, *lines) + " unavailable: " + reason + events_off;
        return;
    }
    // Changes before the port was opened are not events.
    const auto baseline = lines->read();
    if (!baseline) {
        fault_ = port_name(CommPort, *lines) + " does not report its modem lines" + events_off;
        lines->close();
        return;
    }
    lines_ = std::move(lines);
    last_ = *baseline;
    open_ = true;
    ++*session_;
    fault_.clear();
    if (!watch()) poll_timer_->set_enabled(true);
}

// Foreseen changes keep the poll's schedule, with its quiet ticks left out, so that each
// change is raised exactly when the poll would have raised it. A wake-up starts the poll
// from the event loop (never inside the handler whose port access woke it) until the
// lines are quiet again.
// On the virtual clock lines that cannot foresee are polled at every tick, as ever.
bool MSComm::watch() {
    woken_ = false;
    ModemLines* lines = lines_.get();
    const auto next_change = [lines](Duration horizon) -> std::optional<Duration> {
        return lines->foresees() ? lines->next_change(horizon) : Duration::min();
    };
    if (poll_timer_->skip_quiet(next_change)) {
        poll_timer_->set_enabled(true);
        return true;
    }
    if (lines->notify([this] { poll_timer_->set_enabled(true); })) {
        woken_ = true;
        return true;
    }
    if (const int fd = lines->wake_fd(); fd >= 0) {
        wake_watch_ = timers_.when_readable(fd, [this] { poll(); });
        woken_ = wake_watch_ != nullptr;
    }
    return woken_;
}

void MSComm::close() {
    if (!open_) return;
    poll_timer_->set_enabled(false);
    if (woken_) lines_->notify({});
    wake_watch_.reset();
    lines_->close();
    lines_.reset();
    open_ = false;
    ++*session_;
}

void MSComm::poll() {
    if (!open_) return;

    const auto counts = lines_->read();
    if (!counts) {
        fault_ = port_name(CommPort, *lines_) + " stopped answering" + events_off;
        close();
        return;
    }
    // Counters wrap; unsigned differences stay right across the wrap.
    const std::uint32_t carrier_changes = counts->carrier_detect - last_.carrier_detect;
    const std::uint32_t cts_changes = counts->clear_to_send - last_.clear_to_send;
    last_ = *counts;
    const int session = *session_;
    // Woken lines are read until they are quiet again.
    if (woken_) poll_timer_->set_enabled(!lines_->quiet());
    if (!raise(comEvCD, carrier_changes, session)) return;
    raise(comEvCTS, cts_changes, session);
}

bool MSComm::raise(int event, std::uint32_t count, int session) {
    // Held by copy: a handler may destroy this control.
    const auto token = session_;
    for (std::uint32_t i = 0; i < count; ++i) {
        event_ = event;
        if (OnComm) OnComm();
        if (*token != session) return false;
    }
    return true;
}

}  // namespace platform
