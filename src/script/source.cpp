#include "script/source.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace script {

namespace {

// Closes the file however reading ends.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> read_script(const std::string& file, std::string& text, int give_up) {
    // Opened without blocking: a FIFO with no writer yet would hold open() where no signal
    // ends it. A pipe is polled before each read: read() would take "no writer yet" for the
    // end of the file, where poll() waits for the first writer (or its end: POLLHUP).
    const Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0) return "cannot be read";
    const bool pipe = S_ISFIFO(st.st_mode);
    text.clear();
    constexpr std::size_t chunk = 64 * 1024;
    while (text.size() <= largest_script) {
        if (pipe) {
            pollfd wait[2]{{in.fd, POLLIN, 0}, {give_up, POLLIN, 0}};
            if (::poll(wait, give_up >= 0 ? 2 : 1, -1) < 0 && errno != EINTR) return "cannot be read";
            if ((wait[1].revents & POLLIN) != 0) return "had no writer when a signal ended the program";
            if (wait[0].revents == 0) continue;
        }
        const std::size_t had = text.size();
        text.resize(had + chunk);
        const ssize_t got = ::read(in.fd, text.data() + had, chunk);
        text.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
        if (got == 0) return std::nullopt;
        if (got < 0 && errno != EINTR && errno != EAGAIN) return "cannot be read";
    }
    text.clear();
    return "larger than " + std::to_string(largest_script / (1024 * 1024)) + " MiB";
}

std::string excerpt(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool continues = (c & 0xC0) == 0x80;  // inside a UTF-8 sequence
        // Only bytes that start a character are counted, so the 81st character ends the excerpt
        // before any of its bytes is added.
        if (!continues && characters++ == longest_excerpt) return out + "...";
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    return out;
}

}  // namespace script
