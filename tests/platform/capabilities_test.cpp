/*
 * Checks that dropping capabilities empties the sets of an ordinary user's process but leaves
 * root's effective set as it was. The first case plays that user in a forked child, which reports
 * through its exit code. Both cases need root and are skipped without it.
 */
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/capabilities.h"

namespace {

// Version 3 of the call fills two elements of 32 capabilities each; CAP_SYS_RAWIO is in the first,
// the one returned. Pid 0 means the calling process.
__user_cap_data_struct effective_and_permitted() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    syscall(SYS_capget, &header, data);
    return data[0];
}

// Plays a user's process that holds cap_sys_rawio as the program file would give it, drops, and
// exits 0 only if nothing is left; 3 if it could not become that process.
[[noreturn]] void user_with_rawio() {
    // Without this the change away from user 0 would clear the permitted set. The effective set is
    // cleared even so, which is why capset has to raise it again below.
    prctl(PR_SET_KEEPCAPS, 1);
    // The group goes first, while the process still has root's right to change it.
    if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) std::_Exit(3);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct rawio[_LINUX_CAPABILITY_U32S_3]{};
    rawio[0].effective = rawio[0].permitted = 1u << CAP_SYS_RAWIO;
    if (syscall(SYS_capset, &header, rawio) != 0 || effective_and_permitted().effective == 0) std::_Exit(3);

    std::string reason;
    const bool dropped = platform::drop_capabilities(reason);
    const __user_cap_data_struct left = effective_and_permitted();
    std::_Exit(dropped && left.effective == 0 && left.permitted == 0 && reason.empty() ? 0 : 1);
}

TEST(Capabilities, AUsersProcessGivesUpWhatTheProgramFileGaveIt) {
    if (geteuid() != 0) GTEST_SKIP() << "playing a user's process that holds a capability needs root";
    // The change of user cannot be undone, so it happens in a child and the test process stays
    // root.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) user_with_rawio();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "this system does not let root become a user that keeps a capability";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "capabilities were left after dropping them";
}

TEST(Capabilities, RootKeepsItsOwn) {
    if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
    const __user_cap_data_struct before = effective_and_permitted();
    std::string reason;
    EXPECT_TRUE(platform::drop_capabilities(reason)) << reason;
    EXPECT_EQ(effective_and_permitted().effective, before.effective);
}

}  // namespace
