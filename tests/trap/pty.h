#pragma once
// A pseudo-terminal standing in for a serial port: the program opens `name`.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace trap {

struct Pty {
    Pty() : master(posix_openpt(O_RDWR | O_NOCTTY)) {
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) name = ptsname(master);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    int master;
    std::string name;  // empty when no pseudo-terminal could be had
};

}  // namespace trap
