#include "recipe/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace recipe {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t piece = 4096;

std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// Follows a link to the file it names, so that the link stays a link.
std::string target_of(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path target = fs::read_symlink(path, ec);
        if (!ec) return (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return path;
}

bool write_all(int fd, std::string_view text, const std::function<void()>& between_writes) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), std::min(text.size(), piece));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
        if (between_writes) between_writes();
    }
    return true;
}

}  // namespace

std::string temporary_for(const std::string& path) {
    const fs::path p(target_of(path));
    return (p.parent_path() / ("." + p.filename().string() + ".saving")).string();
}

std::string replace_file(const std::string& path, std::string_view text, const std::function<void()>& between_writes) {
    const std::string target = target_of(path);
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        if (!S_ISREG(old.st_mode)) return "not a regular file";
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        return failed("cannot look at it");
    }
    const std::string temporary = temporary_for(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return failed("cannot write in its folder");
    std::string why;
    if (!write_all(fd, text, between_writes)) why = failed("cannot write");
    else if (::fchmod(fd, mode) != 0) why = failed("cannot set its permissions");
    else if (::fsync(fd) != 0) why = failed("cannot flush it to the disk");
    if (::close(fd) != 0 && why.empty()) why = failed("cannot write");
    if (why.empty() && ::rename(temporary.c_str(), target.c_str()) != 0) why = failed("cannot put it in place");
    if (!why.empty()) {
        ::unlink(temporary.c_str());
        return why;
    }
    // The new name itself must reach the disk too.
    const fs::path folder = fs::path(target).parent_path();
    if (const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace recipe
