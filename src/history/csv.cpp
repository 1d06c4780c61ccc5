#include "history/csv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace history {

namespace {

bool formula_like(const std::string& s) {
    if (s.empty()) return false;
    if (s[0] == '=' || s[0] == '+' || s[0] == '@' || s[0] == '\t' || s[0] == '\r') return true;
    return s[0] == '-' && (s.size() == 1 || !std::isdigit(static_cast<unsigned char>(s[1])));
}

void field(std::string& out, const std::string& value) {
    const std::string v = formula_like(value) ? "'" + value : value;
    if (v.find_first_of(",\"\r\n") == std::string::npos) {
        out += v;
        return;
    }
    out += '"';
    for (const char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void line(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) out += ',';
        field(out, cells[i]);
    }
    out += "\r\n";
}

}  // namespace

std::string csv(const Table& t) {
    std::string out;
    line(out, t.header);
    for (const std::vector<std::string>& r : t.rows) line(out, r);
    return out;
}

std::string save_csv(const std::string& path, const Table& t) {
    const std::string text = csv(t);
    // A device or a pipe is written as it is; only a file is replaced.
    struct stat st {};
    const bool special = ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    const std::string temporary = special ? path : path + ".partial";
    const int fd = ::open(temporary.c_str(), special ? O_WRONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<std::size_t>(w);
    }
    const int error = done < text.size() ? errno : (!special && ::fsync(fd) != 0 ? errno : 0);
    ::close(fd);
    if (error == 0 && (special || std::rename(temporary.c_str(), path.c_str()) == 0)) return {};
    const std::string why = std::strerror(error != 0 ? error : errno);
    if (!special) std::remove(temporary.c_str());
    return "cannot write " + path + ": " + why;
}

}  // namespace history
