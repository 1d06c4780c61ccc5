// The modem-line trap: three ioctls on one device answered from a line source.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <thread>

#include "served_lines.h"
#include "trap.h"

namespace trap {

namespace {

struct Served {
    std::mutex mutex;
    bool active = false;
    dev_t device = 0;
    bool counters = true;
    LineSource* source = nullptr;
    std::thread::id owner;
    LineState state;
    int wake[2] = {-1, -1};  // a byte is written on every change and on the end of serving
};

// Built on first use, so an ioctl made during the start-up of another library finds a constructed
// mutex.
Served& served() {
    static Served s;
    return s;
}

// A failed write is ignored: the pipe does not block, and when it is full it already holds bytes
// that wake a waiter.
void wake_waiters(Served& s) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(s.wake[1], &byte, 1);
}

// Compares device numbers, not paths, so a descriptor opened through another name of the same
// device is served too.
bool is_served(int fd) {
    Served& s = served();
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    std::lock_guard lock(s.mutex);
    return s.active && st.st_rdev == s.device;
}

// Compares counts, not levels: a line that drops and rises again between two looks ends at its old
// level, but its count has moved from, say, 4 to 6. Mask bits for other lines have no effect.
bool changed(const platform::LineCounts& from, const platform::LineCounts& to, unsigned long mask) {
    return ((mask & TIOCM_CD) && from.carrier_detect != to.carrier_detect) ||
           ((mask & TIOCM_CTS) && from.clear_to_send != to.clear_to_send);
}

// Blocks until a line in `mask` has changed since the call, as the driver does.
int wait_for_change(unsigned long mask) {
    Served& s = served();
    std::unique_lock lock(s.mutex);
    // The baseline is taken under the lock, so a change made after it shows up in the comparison
    // even if it comes before the poll starts.
    const platform::LineCounts from = s.state.counts;
    for (;;) {
        if (!s.active) {
            errno = EIO;
            return -1;
        }
        if (changed(from, s.state.counts, mask)) return 0;
        // The lock must be free during the poll, or no thread could store the change being waited
        // for.
        lock.unlock();
        pollfd p{s.wake[0], POLLIN, 0};
        if (::poll(&p, 1, -1) < 0 && errno == EINTR) return -1;  // a signal ends the wait, as in the driver
        char drain[64];
        // Drained before the state is looked at again. The state is stored before its byte is
        // written, so a byte taken here never hides a change; a stale one only costs another
        // round.
        while (::read(s.wake[0], drain, sizeof drain) > 0) {
        }
        lock.lock();
    }
}

int answer(unsigned long request, void* arg) {
    // Must come before the lock below, because it takes the same non-recursive mutex.
    lines_touched();
    Served& s = served();
    std::unique_lock lock(s.mutex);
    const LineState state = s.state;
    if (request == TIOCMIWAIT) {
        lock.unlock();
        // For this request the argument is the mask itself, not a pointer.
        return wait_for_change(reinterpret_cast<unsigned long>(arg));
    }
    if (request == TIOCMGET) {
        *static_cast<int*>(arg) = (state.carrier_detect ? TIOCM_CAR : 0) | (state.clear_to_send ? TIOCM_CTS : 0);
        return 0;
    }
    if (!s.counters) {
        errno = EINVAL;
        return -1;
    }
    serial_icounter_struct counters{};
    counters.dcd = static_cast<int>(state.counts.carrier_detect);
    counters.cts = static_cast<int>(state.counts.clear_to_send);
    *static_cast<serial_icounter_struct*>(arg) = counters;
    return 0;
}

}  // namespace

void lines_touched() {
    Served& s = served();
    LineSource* source = nullptr;
    {
        std::lock_guard lock(s.mutex);
        // Only the thread that began serving asks the source; other threads get the state last
        // stored.
        if (!s.active || std::this_thread::get_id() != s.owner) return;
        source = s.source;
    }
    const LineState now = source->now();
    std::lock_guard lock(s.mutex);
    // The lock was free while the source was asked, so serving may have ended meanwhile. An
    // unchanged state wakes nobody.
    if (!s.active || now == s.state) return;
    s.state = now;
    wake_waiters(s);
}

void serve_lines(const std::string& device, LineSource& lines, bool counters) {
    struct stat st{};
    const bool found = ::stat(device.c_str(), &st) == 0;
    Served& s = served();
    {
        std::lock_guard lock(s.mutex);
        // The pipe is made once and kept for later servings. Without O_NONBLOCK the drain loop
        // would hang on the empty pipe.
        if (s.wake[0] < 0 && ::pipe2(s.wake, O_NONBLOCK | O_CLOEXEC) != 0) return;
        s.active = found;
        s.device = st.st_rdev;
        s.counters = counters;
        s.source = &lines;
        s.owner = std::this_thread::get_id();
    }
    const LineState first = lines.now();
    std::lock_guard lock(s.mutex);
    s.state = first;
}

void stop_serving_lines() {
    Served& s = served();
    std::lock_guard lock(s.mutex);
    s.active = false;
    s.source = nullptr;
    // Waiters wake, find serving over and return EIO instead of blocking on.
    if (s.wake[1] >= 0) wake_waiters(s);
}

}  // namespace trap

extern "C" TRAP_API int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    // The request is tested first, so other ioctls skip the fstat and the lock.
    if ((request == TIOCGICOUNT || request == TIOCMGET || request == TIOCMIWAIT) && trap::is_served(fd))
        return trap::answer(request, arg);
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto system_ioctl = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return system_ioctl(fd, request, arg);
}
