#include "platform/linux_modem_lines.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    std::optional<LineCounts> read() override {
        if (fd_ < 0) return std::nullopt;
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
};

}  // namespace

LinuxModemLinesFactory::LinuxModemLinesFactory(std::string device_override) : override_(std::move(device_override)) {}

std::unique_ptr<ModemLines> LinuxModemLinesFactory::lines(int comm_port) {
    return std::make_unique<LinuxModemLines>(override_.empty() ? "/dev/ttyS" + std::to_string(comm_port - 1)
                                                               : override_);
}

}  // namespace platform
