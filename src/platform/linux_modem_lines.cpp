// The real serial port's modem lines. The system calls, and all of them, in the order used:
//   open(O_RDWR | O_NOCTTY | O_NONBLOCK), tcgetattr/cfmakeraw/cfsetispeed/cfsetospeed/tcsetattr
//   (9600 8N1, raw, CLOCAL), ioctl(TIOCGICOUNT) for the transition counters, or where the
//   driver refuses them ioctl(TIOCMGET) for the levels, and close().
// Changes as events: while the port is open and its counters work, one thread waits in
//   ioctl(TIOCMIWAIT, TIOCM_CD | TIOCM_CTS) and, each time it returns, writes one byte into a
//   pipe that the program's event loop watches; the loop then reads TIOCGICOUNT. The thread is
//   ended by setting a flag and interrupting the wait with a signal (SIGRTMIN + 3, whose
//   handler does nothing). If TIOCMIWAIT fails, the lines are read every poll interval instead.
#include "platform/linux_modem_lines.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

namespace platform {

namespace {

// A serial device's modem lines. The driver's transition counters see every
// edge; where it refuses them, level changes between reads are counted instead
// (an edge pair shorter than the poll interval is then missed).
class LinuxModemLines final : public ModemLines {
public:
    explicit LinuxModemLines(std::string path) : path_(std::move(path)) {}
    ~LinuxModemLines() override { close(); }

    bool open(std::string& reason) override {
        close();
        fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd_ < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (!configure()) {
            reason = std::strerror(errno);
            close();
            return false;
        }
        use_counters_ = true;
        have_levels_ = false;
        return true;
    }

    void close() override {
        stop_waiting();
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int wake_fd() override {
        if (fd_ < 0 || !use_counters_) return -1;
        if (wake_[0] < 0 && !start_waiting()) return -1;
        return wake_[0];
    }
    bool quiet() override { return !wait_failed_; }

    std::optional<LineCounts> read() override {
        if (fd_ < 0) return std::nullopt;
        drain_wake_ups();
        if (use_counters_) {
            serial_icounter_struct counters{};
            if (::ioctl(fd_, TIOCGICOUNT, &counters) == 0) {
                counts_ = {static_cast<std::uint32_t>(counters.dcd), static_cast<std::uint32_t>(counters.cts)};
                return counts_;
            }
            use_counters_ = false;
        }
        int status = 0;
        if (::ioctl(fd_, TIOCMGET, &status) != 0) return std::nullopt;
        const bool carrier = status & TIOCM_CAR;
        const bool cts = status & TIOCM_CTS;
        if (have_levels_) {
            counts_.carrier_detect += carrier != carrier_;
            counts_.clear_to_send += cts != cts_;
        }
        carrier_ = carrier;
        cts_ = cts;
        have_levels_ = true;
        return counts_;
    }

    std::string device() const override { return path_; }

private:
    static int wake_signal() { return SIGRTMIN + 3; }

    bool start_waiting() {
        static const bool handler_installed = [] {
            struct sigaction action {};
            action.sa_handler = [](int) {};
            sigemptyset(&action.sa_mask);
            action.sa_flags = 0;  // no SA_RESTART: the wait returns EINTR
            return ::sigaction(wake_signal(), &action, nullptr) == 0;
        }();
        if (!handler_installed || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
        stopping_ = false;
        waiting_done_ = false;
        wait_failed_ = false;
        waiter_ = std::thread([this] { wait_for_changes(); });
        return true;
    }

    void wait_for_changes() {
        const unsigned char byte = 1;
        while (!stopping_) {
            if (::ioctl(fd_, TIOCMIWAIT, TIOCM_CD | TIOCM_CTS) != 0) {
                if (errno == EINTR) continue;
                wait_failed_ = true;  // the loop reads every poll interval from now on
            }
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
            if (wait_failed_) break;
        }
        waiting_done_ = true;
    }

    void stop_waiting() {
        if (waiter_.joinable()) {
            stopping_ = true;
            // A signal sent before the thread is back in the wait is lost: send until it has gone.
            while (!waiting_done_) {
                ::pthread_kill(waiter_.native_handle(), wake_signal());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            waiter_.join();
        }
        for (int& end : wake_) {
            if (end >= 0) ::close(end);
            end = -1;
        }
    }

    void drain_wake_ups() {
        unsigned char bytes[64];
        if (wake_[0] >= 0)
            while (::read(wake_[0], bytes, sizeof bytes) > 0) {
            }
    }

    // 9600 8N1, raw, modem lines not controlling the session.
    bool configure() {
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return false;
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0) return false;
        return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
    }

    std::string path_;
    int fd_ = -1;
    bool use_counters_ = true;
    bool have_levels_ = false;
    bool carrier_ = false;
    bool cts_ = false;
    LineCounts counts_{};
    int wake_[2] = {-1, -1};  // the pipe the waiting thread wakes the event loop through
    std::thread waiter_;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> waiting_done_ = false;
    std::atomic<bool> wait_failed_ = false;
};

}  // namespace

LinuxModemLinesFactory::LinuxModemLinesFactory(std::string device_override) : override_(std::move(device_override)) {}

std::unique_ptr<ModemLines> LinuxModemLinesFactory::lines(int comm_port) {
    return std::make_unique<LinuxModemLines>(override_.empty() ? "/dev/ttyS" + std::to_string(comm_port - 1)
                                                               : override_);
}

}  // namespace platform
