#include "platform/mscomm.h"

namespace platform {

namespace {

std::string port_name(int comm_port, const ModemLines& lines) {
    return "serial port " + std::to_string(comm_port) + " (" + lines.device() + ")";
}

constexpr const char* events_off = "; home switch events are off";

}  // namespace

MSComm::MSComm(Timers& timers, ModemLinesFactory& factory)
    : factory_(factory), poll_timer_(timers.make([this] { poll(); })) {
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
    poll_timer_->set_enabled(true);
}

void MSComm::close() {
    if (!open_) return;
    poll_timer_->set_enabled(false);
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
