#include "hardware/crash_guard.h"

#include <atomic>

#include "hardware/ports.h"
#include "hardware/recording_port.h"

namespace hardware {

namespace {

// Valve bit clear, drive bit set (active low); the port's other bits are unused.
constexpr Byte safe_outputs = aux::Rotary_Drive;
constexpr auto safe_line = trace_line('W', Aux_Port, safe_outputs);

// The handler's state, set before it is installed.
SignalSafeOut out_now = nullptr;
const RecordingPort* trace = nullptr;
std::atomic_flag written = ATOMIC_FLAG_INIT;
std::array<struct sigaction, CrashGuard::caught.size()> previous{};

bool is_handler(const struct sigaction& a) {
    if (a.sa_flags & SA_SIGINFO) return a.sa_sigaction != nullptr;
    return a.sa_handler != SIG_DFL && a.sa_handler != SIG_IGN;
}

extern "C" void on_fatal_signal(int signal, siginfo_t* info, void* context) {
    if (!written.test_and_set()) {
        if (out_now) out_now(Aux_Port, safe_outputs);
        if (trace) trace->flush_in_signal_handler(safe_line);
    }
    std::size_t i = 0;
    while (i + 1 < previous.size() && CrashGuard::caught[i] != signal) ++i;
    const struct sigaction& before = previous[i];
    if (is_handler(before)) {
        if (before.sa_flags & SA_SIGINFO) before.sa_sigaction(signal, info, context);
        else before.sa_handler(signal);
        return;
    }
    // The default action, at once: unblocked, raised here. A handler kept in
    // front of this one (a port trap) may take the first raise and only then
    // set the default, so a second raise follows.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal, &default_action, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::raise(signal);
}

}  // namespace

CrashGuard::CrashGuard(SignalSafeOut out, const RecordingPort* recorder) {
    out_now = out;
    trace = recorder;
    written.clear();
    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    for (int s : caught) sigaddset(&action.sa_mask, s);  // one fatal signal at a time
    for (std::size_t i = 0; i < caught.size(); ++i) ::sigaction(caught[i], &action, &previous[i]);
}

CrashGuard::~CrashGuard() {
    for (std::size_t i = 0; i < caught.size(); ++i) ::sigaction(caught[i], &previous[i], nullptr);
    out_now = nullptr;
    trace = nullptr;
}

}  // namespace hardware
