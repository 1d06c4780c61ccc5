#include "history/liveness.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace history {

namespace {

std::string boot_id() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

// Field 22 of /proc/PID/stat; the name in field 2 may hold blanks and parentheses,
// so the fields are counted from the last ')'.
std::int64_t start_of(std::int64_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field)) return -1;
    try {
        return std::stoll(field);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

ProcessMark this_process() {
    const std::int64_t pid = ::getpid();
    return {pid, boot_id(), start_of(pid)};
}

bool alive(const ProcessMark& p) {
    if (p.boot.empty() || p.boot != boot_id()) return false;
    const std::int64_t started = start_of(p.pid);
    return started >= 0 && started == p.started;
}

}  // namespace history
