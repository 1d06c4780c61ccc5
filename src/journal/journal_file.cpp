/*
 * Appends lines to a log file and, when the next line would pass the limit, renames the file to
 * ".1" and starts a new one. Failures to open, rotate or write all go through fail, which keeps
 * the reason and leaves fd_ at -1; append then refuses every later line without trying to reopen.
 */
#include "journal/journal_file.h"

#include <fcntl.h>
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
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail("cannot open");
    struct stat st {};
    if (fstat(fd_, &st) != 0) return fail("cannot open");
    rotates_ = S_ISREG(st.st_mode);
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
}

bool JournalFile::append(std::string_view line) {
    if (fd_ < 0) return false;
    std::string text(line);
    text += '\n';
    // With a limit of 1000 and 990 bytes held, a 10-byte line and its newline make 1001 and
    // rotate. An empty file never rotates, so an overlong line is still written.
    if (rotates_ && size_ > 0 && size_ + text.size() > limit_) {
        ::close(fd_);
        fd_ = -1;
        if (::rename(path_.c_str(), (path_ + ".1").c_str()) != 0) return fail("cannot rotate");
        if (!open()) return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write");
        done += static_cast<std::size_t>(n);
    }
    size_ += text.size();
    return true;
}

// Relative paths count as unset; with neither usable the result is empty.
std::string default_path(const char* xdg_state_home, const char* home) {
    if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/polisher/journal.log";
    if (home && home[0] == '/') return std::string(home) + "/.local/state/polisher/journal.log";
    return {};
}

}  // namespace journal
