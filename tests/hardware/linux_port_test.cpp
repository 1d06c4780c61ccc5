#include <gtest/gtest.h>

#include <sys/io.h>

#include <cerrno>
#include <cstring>

#include "hardware/linux_port.h"

namespace {

// Only the refusal can be tested: a granted port would be real hardware.
TEST(LinuxPort, RefusalSaysWhichPortsWhyAndWhatIsNeeded) {
    errno = 0;
    const bool refused = ioperm(0x180, 4, 0) != 0;  // dropping a permission we never held touches nothing
    if (!refused) GTEST_SKIP() << "this system grants port access; the ports are not opened in tests";
    const std::string why = std::strerror(errno);

    std::string reason;
    EXPECT_EQ(hardware::LinuxPort::open(reason), nullptr);
    EXPECT_NE(reason.find("0x180-0x183"), std::string::npos) << reason;
    EXPECT_NE(reason.find("0x1A0-0x1A3"), std::string::npos) << reason;
    EXPECT_NE(reason.find(why), std::string::npos) << reason;
    EXPECT_NE(reason.find("CAP_SYS_RAWIO"), std::string::npos) << reason;
    EXPECT_NE(reason.find("sudo setcap cap_sys_rawio+ep polisher"), std::string::npos) << reason;
}

}  // namespace
