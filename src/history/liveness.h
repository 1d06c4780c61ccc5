#pragma once
// Whether a session's program still runs: a process id alone may have been given
// to another process since, so the boot and the process's start time go with it.
#include <cstdint>
#include <string>

namespace history {

struct ProcessMark {
    std::int64_t pid = 0;
    std::string boot;            // the kernel's id of this boot
    std::int64_t started = 0;    // clock ticks after boot
};

ProcessMark this_process();
// True while the process so marked runs (on this boot).
bool alive(const ProcessMark& p);

}  // namespace history
