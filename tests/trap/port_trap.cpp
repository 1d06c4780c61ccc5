// The port trap: ioperm granted, IN/OUT faults decoded and served, SIGSEGV
// handlers the process installs kept behind ours for every other fault.
#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>

#include "instruction.h"
#include "served_lines.h"
#include "trap.h"

namespace trap {

namespace {

using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
using Signal = sighandler_t (*)(int, sighandler_t);
using Ioperm = int (*)(unsigned long, unsigned long, int);

template <class F>
F next(const char* name) {
    // RTLD_NEXT finds the definition after this library in the search order; a plain call would
    // land in the interposed function again.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// First called by serve_ports before the handler is installed, so the lookup is done by the time a
// fault needs it.
Sigaction system_sigaction() {
    static const Sigaction f = next<Sigaction>("sigaction");
    return f;
}

// While this is null, faults are passed on and ioperm goes to the system.
std::atomic<hardware::Port*> served_ports{nullptr};
std::atomic<bool> installed{false};

struct Permissions {
    std::mutex mutex;
    std::vector<IopermCall> calls;
    std::optional<std::size_t> refused;  // index into `calls` of the call to refuse
    int error = 0;
};
Permissions& permissions() {
    static Permissions p;
    return p;
}
// What the process wants for SIGSEGV while ours is installed.
struct sigaction chained{};

void perform(const PortInstruction& in, greg_t* regs, hardware::Port& ports) {
    // The cast keeps DX, the low 16 bits of the saved RDX.
    const auto base = in.port_in_dx ? static_cast<std::uint16_t>(regs[REG_RDX]) : std::uint16_t{in.port};
    auto rax = static_cast<std::uint64_t>(regs[REG_RAX]);
    if (in.input) {
        std::uint64_t value = 0;
        // A wide access becomes byte accesses at rising ports, low byte first. A 2-byte read at
        // 0x180 that gets 5A and then 7F yields 0x7F5A, and RAX 0x1122334455667788 becomes
        // 0x1122334455667F5A.
        for (unsigned i = 0; i < in.width; ++i)
            value |= std::uint64_t{ports.Inp32(static_cast<std::uint16_t>(base + i))} << (8 * i);
        // A 32-bit result clears the upper half of RAX; narrower ones leave the rest.
        const std::uint64_t kept = in.width == 4 ? 0 : ~((std::uint64_t{1} << (8 * in.width)) - 1);
        rax = (rax & kept) | value;
        regs[REG_RAX] = static_cast<greg_t>(rax);
    } else {
        for (unsigned i = 0; i < in.width; ++i)
            ports.Out32(static_cast<std::uint16_t>(base + i), static_cast<std::uint8_t>(rax >> (8 * i)));
    }
}

// Not a port instruction: what the process would have done without us.
void pass_on(int sig, siginfo_t* info, void* context) {
    const struct sigaction theirs = chained;
    if ((theirs.sa_flags & SA_SIGINFO) && theirs.sa_sigaction) {
        theirs.sa_sigaction(sig, info, context);
    } else if (theirs.sa_handler != SIG_DFL && theirs.sa_handler != SIG_IGN) {
        theirs.sa_handler(sig);
    } else {
        // The instruction faults again on return and ends the process as it would have.
        struct sigaction fallback{};
        fallback.sa_handler = SIG_DFL;
        // Goes straight to the system: the interposed sigaction would only store this in
        // `chained`, and the fault would come back here endlessly.
        system_sigaction()(SIGSEGV, &fallback, nullptr);
    }
}

void on_fault(int sig, siginfo_t* info, void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    greg_t* regs = uc->uc_mcontext.gregs;
    hardware::Port* ports = served_ports.load();
    // Linux reports a port instruction without permission as a general protection fault, with
    // SI_KERNEL; accesses to bad memory carry other codes and are passed on.
    if (ports && info->si_code == SI_KERNEL) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(regs[REG_RIP]);
        if (const auto in = decode({at, 15})) {
            perform(*in, regs, *ports);
            // Without this step the same instruction would fault again on return and repeat its
            // port access.
            regs[REG_RIP] += in->length;
            // A port access may have moved the model's switches, so waiters on the modem lines
            // must hear of it now.
            lines_touched();
            return;
        }
    }
    pass_on(sig, info, context);
}

}  // namespace

void serve_ports(hardware::Port& ports) {
    {
        Permissions& p = permissions();
        std::lock_guard lock(p.mutex);
        // Each serving starts with an empty record and no refusal, so refuse_ioperm has to be
        // called after this.
        p.calls.clear();
        p.refused.reset();
    }
    served_ports = &ports;
    // Installing twice would store our own handler in `chained`, and a fault passed on would then
    // call itself.
    if (installed) return;
    struct sigaction ours{};
    ours.sa_sigaction = on_fault;
    // SA_NODEFER leaves SIGSEGV unblocked in the handler, so a fault raised inside it is delivered
    // too.
    ours.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&ours.sa_mask);
    system_sigaction()(SIGSEGV, &ours, &chained);
    installed = true;
}

void stop_serving_ports() {
    served_ports = nullptr;
    if (!installed) return;
    installed = false;
    // Restores what the process asked for last, including a handler it set while ours was
    // installed.
    system_sigaction()(SIGSEGV, &chained, nullptr);
}

std::vector<IopermCall> ioperm_calls() {
    Permissions& p = permissions();
    std::lock_guard lock(p.mutex);
    return p.calls;
}

void refuse_ioperm(std::size_t nth, int error) {
    Permissions& p = permissions();
    std::lock_guard lock(p.mutex);
    // Counted from the calls made so far: after 2 calls, nth 0 refuses the third and nth 1 the
    // fourth.
    p.refused = p.calls.size() + nth;
    p.error = error;
}

}  // namespace trap

// The system's own functions, interposed while the trap serves.

extern "C" TRAP_API int ioperm(unsigned long from, unsigned long num, int turn_on) noexcept {
    if (trap::served_ports.load()) {
        trap::Permissions& p = trap::permissions();
        std::lock_guard lock(p.mutex);
        p.calls.push_back({from, num, turn_on});
        // The call just recorded has index size - 1. With no refusal set the optional is empty and
        // differs from every index, so the call is granted. A refused call stays in the record.
        if (p.refused != p.calls.size() - 1) return 0;
        errno = p.error;
        return -1;
    }
    static const auto system_ioperm = trap::next<trap::Ioperm>("ioperm");
    return system_ioperm(from, num, turn_on);
}

extern "C" TRAP_API int sigaction(int sig, const struct sigaction* act, struct sigaction* old) noexcept {
    if (sig != SIGSEGV || !trap::installed) return trap::system_sigaction()(sig, act, old);
    // The old action is copied out before the new one is stored, so a caller may pass the same
    // struct for both.
    if (old) *old = trap::chained;
    if (act) trap::chained = *act;
    return 0;
}

extern "C" TRAP_API sighandler_t signal(int sig, sighandler_t handler) noexcept {
    if (sig != SIGSEGV || !trap::installed) {
        static const auto system_signal = trap::next<trap::Signal>("signal");
        return system_signal(sig, handler);
    }
    // A three-argument handler does not fit the return type, so SIG_DFL is reported in its place.
    const sighandler_t old = (trap::chained.sa_flags & SA_SIGINFO) ? SIG_DFL : trap::chained.sa_handler;
    trap::chained = {};
    trap::chained.sa_handler = handler;
    // The system's signal() also sets SA_RESTART by default, and a later sigaction query will show
    // it.
    trap::chained.sa_flags = SA_RESTART;
    return old;
}
