/*
 * Empties the capability sets of a non-root process with a direct capset call and reports failure
 * through errno's text.
 */
#include "platform/capabilities.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool drop_capabilities(std::string& reason) {
    if (getuid() == 0 || geteuid() == 0) return true;
    // Pid 0 is the calling thread; threads it starts later inherit the emptied sets.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capset, &header, none) == 0) return true;
    reason = std::string("cannot give up the program's capabilities: ") + std::strerror(errno);
    return false;
}

}  // namespace platform
