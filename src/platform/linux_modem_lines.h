#pragma once
#include <string>

#include "platform/modem_lines.h"

namespace platform {

// Serial port n is /dev/ttyS(n-1) unless a device was named on the command line.
class LinuxModemLinesFactory final : public ModemLinesFactory {
public:
    explicit LinuxModemLinesFactory(std::string device_override = {});
    std::unique_ptr<ModemLines> lines(int comm_port) override;

private:
    std::string override_;
};

}  // namespace platform
