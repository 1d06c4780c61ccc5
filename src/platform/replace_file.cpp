#include "platform/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

std::string replace_file(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    int error = 0;  // the first one
    const auto check = [&](bool ok) {
        if (!ok && error == 0) error = errno != 0 ? errno : EIO;
    };
    for (std::size_t done = 0; error == 0 && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        check(n > 0);
        if (n > 0) done += static_cast<std::size_t>(n);
    }
    // Readable as any file the user makes (mkstemp makes it private).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (error == 0) check(::fchmod(fd, 0666 & ~mask) == 0);
    if (error == 0) check(::fsync(fd) == 0);
    check(::close(fd) == 0);
    if (error == 0) check(::rename(temporary.c_str(), path.c_str()) == 0);
    if (error == 0) return {};
    ::unlink(temporary.c_str());
    return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace platform
