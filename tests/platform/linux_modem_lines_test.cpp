/*
 * Checks how serial port numbers become device paths and how opening and reading fail. The factory
 * makes the lines object for a port number; open gives its reason through a string, and read gives
 * nullopt when there are no counts to be had.
 */
#include "platform/linux_modem_lines.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Only the refusal paths can run here: real serial ports may be missing and
// pseudo-terminals refuse the modem-line ioctls.

TEST(LinuxModemLinesTest, PortNumbersNameTtySDevicesUnlessOverridden) {
    // Port numbers start at 1 and ttyS numbers at 0, so port 2 is ttyS1. A given path replaces
    // this for whatever port is asked for.
    LinuxModemLinesFactory plain;
    EXPECT_EQ(plain.lines(2)->device(), "/dev/ttyS1");
    EXPECT_EQ(plain.lines(1)->device(), "/dev/ttyS0");
    LinuxModemLinesFactory named("/dev/ttyUSB0");
    EXPECT_EQ(named.lines(2)->device(), "/dev/ttyUSB0");
}

TEST(LinuxModemLinesTest, MissingDeviceFailsToOpenWithTheSystemsReason) {
    auto lines = LinuxModemLinesFactory("/dev/no-such-serial-port").lines(2);
    std::string reason;
    EXPECT_FALSE(lines->open(reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_EQ(lines->read(), std::nullopt);
}

TEST(LinuxModemLinesTest, NonTerminalFailsToOpen) {
    auto lines = LinuxModemLinesFactory("/dev/null").lines(2);
    std::string reason;
    // /dev/null exists and can be opened as a file, so the refusal has to come from its not being
    // a terminal.
    EXPECT_FALSE(lines->open(reason));
    EXPECT_FALSE(reason.empty());
}

TEST(LinuxModemLinesTest, PseudoTerminalOpensButRefusesCountersSoReadGivesNullopt) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    // The other end cannot be opened until it has been granted and unlocked.
    ASSERT_EQ(unlockpt(master), 0);
    auto lines = LinuxModemLinesFactory(ptsname(master)).lines(2);
    std::string reason;
    EXPECT_TRUE(lines->open(reason)) << reason;
    EXPECT_EQ(lines->read(), std::nullopt);
    lines->close();
    close(master);
}

}  // namespace
}  // namespace platform
