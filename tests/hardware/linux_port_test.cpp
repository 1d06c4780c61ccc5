#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif

#include <cerrno>
#include <cstring>

#include "hardware/linux_port.h"

namespace {

// Each reason the kernel gives gets the advice that can help with it, and only that.
TEST(LinuxPort, RefusalFitsTheKernelsReason) {
    struct Case {
        int error;
        const char* says;
        bool advises_capability;
    };
    for (const Case& c : {Case{ENOSYS, "this kernel does not provide port I/O (ioperm: Function not implemented)", false},
                          Case{EPERM, "Operation not permitted. The program needs the capability CAP_SYS_RAWIO, "
                                      "for example: sudo setcap cap_sys_rawio+ep polisher",
                               true},
                          Case{EINVAL, "Invalid argument", false}}) {
        const std::string reason = hardware::LinuxPort::refusal(c.error);
        SCOPED_TRACE(reason);
        EXPECT_EQ(reason.rfind("The I/O ports 0x180-0x183 and 0x1A0-0x1A3 cannot be opened: ", 0), 0u);
        EXPECT_NE(reason.find(c.says), std::string::npos);
        EXPECT_EQ(reason.find("CAP_SYS_RAWIO") != std::string::npos, c.advises_capability);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Only the refusal can be tried here: a granted port would be real hardware.
TEST(LinuxPort, OpenGivesTheRefusalForTheSystemsReason) {
    errno = 0;
    const bool refused = ioperm(0x180, 4, 0) != 0;  // dropping a permission we never held touches nothing
    if (!refused) GTEST_SKIP() << "this system grants port access; the ports are not opened in tests";
    const int why = errno;

    std::string reason;
    EXPECT_EQ(hardware::LinuxPort::open(reason), nullptr);
    EXPECT_EQ(reason, hardware::LinuxPort::refusal(why));
}
#else
TEST(LinuxPort, OpenSaysThereIsNoPortIoOnThisArchitecture) {
    std::string reason;
    EXPECT_EQ(hardware::LinuxPort::open(reason), nullptr);
    EXPECT_NE(reason.find("not available on this architecture"), std::string::npos);
}
#endif

}  // namespace
