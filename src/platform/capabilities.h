#pragma once
#include <string>

namespace platform {

// Gives up every capability of a process that is not root's: a capability given to the program
// file (cap_sys_rawio, for the card's ports) is needed only until the ports are open, and the
// rest of the program, Qt with the plugins the environment may name among it, must not hold it.
// Root's rights are its own and stay. False, with the system's reason, if they cannot be dropped.
bool drop_capabilities(std::string& reason);

}  // namespace platform
