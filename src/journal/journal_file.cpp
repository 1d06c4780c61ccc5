#include "journal/journal_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace journal {

JournalFile::JournalFile(std::string path, std::size_t limit) : path_(std::move(path)), limit_(limit) {
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    std::error_code ignored;  // a folder that cannot be made shows as the file that cannot be opened
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    open();
}

JournalFile::~JournalFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool JournalFile::fail(const std::string& what) {
    // Read errno before the close below, which may change it.
    reason_ = what + " " + path_ + ": " + std::strerror(errno);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
}

bool JournalFile::open() {
    // Not blocking: a FIFO with no reader would hold start-up in open for ever.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd_ < 0 && errno == ENXIO) {
        reason_ = "no reader on the FIFO " + path_;
        return false;
    }
    if (fd_ < 0) return fail("cannot open");
    struct stat st {};
    if (fstat(fd_, &st) != 0) return fail("cannot open");
    // A reader is there: from now on a write waits for it, as one to any file does.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return fail("cannot open");
    rotates_ = S_ISREG(st.st_mode);
    return true;
}

bool JournalFile::hold_current(std::size_t bytes) {
    // Bounded: each round follows a rename by another session, which cannot go on for ever.
    for (int round = 0; round < 64; ++round) {
        while (flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) return fail("cannot lock");
        struct stat held {}, named {};
        if (fstat(fd_, &held) != 0) return fail("cannot write");
        const bool current = ::stat(path_.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
        if (current && (held.st_size == 0 || static_cast<std::size_t>(held.st_size) + bytes <= limit_)) return true;
        if (current && ::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) return fail("cannot rotate");
        ::close(fd_);  // lets go of the lock
        fd_ = -1;
        if (!open()) return false;
    }
    errno = EBUSY;
    return fail("cannot keep hold of");
}

bool JournalFile::write_all(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write");
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool JournalFile::append(std::string_view line) {
    if (fd_ < 0) return false;
    std::string text(line);
    text += '\n';
    if (!rotates_) return write_all(text);
    if (!hold_current(text.size())) return false;
    const bool written = write_all(text);
    if (fd_ >= 0) flock(fd_, LOCK_UN);
    return written;
}

// Relative paths count as unset; with neither usable the result is empty.
std::string default_path(const char* xdg_state_home, const char* home) {
    if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/polisher/journal.log";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/polisher/journal.log";
    return {};
}

}  // namespace journal
