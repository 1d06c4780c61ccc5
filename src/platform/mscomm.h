#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/modem_lines.h"
#include "platform/timer.h"

namespace platform {

// CommEvent values the homing looks at.
inline constexpr int comEvCTS = 3;
inline constexpr int comEvDSR = 4;
inline constexpr int comEvCD = 5;
inline constexpr int comEvRing = 6;

// The serial-communications control MSComm1: only the modem-status events are used.
// While the port is open it raises OnComm once per carrier-detect or clear-to-send
// transition (CommEvent 5 or 3); none while closed. It polls the line counters
// every few milliseconds only where the lines cannot tell of their changes: lines
// that foresee them are polled on a schedule whose quiet ticks the timers leave out,
// lines that wake the program are read when they do. A port that cannot be opened
// leaves PortOpen false and says why in fault().
class MSComm {
public:
    static constexpr int poll_ms = 2;

    MSComm(Timers& timers, ModemLinesFactory& factory);
    ~MSComm();

    int CommPort = 1;
    std::string Settings = "9600,N,8,1";
    int InputLen = 0;
    int RThreshold = 0;
    int SThreshold = 0;

    void PortOpen(bool open);
    bool PortOpen() const;
    int CommEvent() const { return event_; }
    std::function<void()> OnComm;

    // When the lines are next read, where the timers can tell (a wake-up aside).
    std::optional<Duration> next_poll() const { return open_ ? poll_timer_->next_tick() : std::nullopt; }

    // Empty while all is well; otherwise a sentence for the status line, naming the device and the reason.
    const std::string& fault() const { return fault_; }

private:
    void poll();
    void close();
    // How the lines' changes are seen: false when the poll has to run all the time.
    bool watch();
    // Raises `count` events of one kind; false when a handler closed or reopened the port.
    bool raise(int event, std::uint32_t count, int session);

    Timers& timers_;
    ModemLinesFactory& factory_;
    std::unique_ptr<Timer> poll_timer_;
    std::unique_ptr<ModemLines> lines_;
    LineCounts last_{};
    bool open_ = false;
    bool woken_ = false;  // the lines wake the control: its timer runs only to deliver a wake-up
    std::unique_ptr<FdWatch> wake_watch_;  // the lines' wake-up descriptor, watched by the event loop
    int event_ = 0;
    std::string fault_;
    // Changes on every open and close (and at destruction), so a poll notices
    // that a handler has closed the port, or destroyed the control, under it.
    std::shared_ptr<int> session_ = std::make_shared<int>(0);
};

}  // namespace platform
