#include "recipe/findings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/nearest_names.h"

namespace recipe {

namespace {

std::string quote(std::string_view s) { return "\"" + std::string(s.substr(0, 80)) + (s.size() > 80 ? "...\"" : "\""); }

std::string failed(const std::string& file, const std::string& what) {
    return file + ": " + what + ": " + std::strerror(errno);
}

std::string size_words(std::size_t largest) {
    return largest % (1 << 20) == 0 ? std::to_string(largest >> 20) + " MiB" : std::to_string(largest) + " bytes";
}

}  // namespace

Problem read_text(const std::string& file, std::size_t largest, std::string& text) {
    // Not blocking: a FIFO without a writer must not hold the program.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(file, "cannot be read");
    struct stat st {};
    Problem problem;
    const Problem too_large = file + ": larger than " + size_words(largest);
    if (::fstat(fd, &st) != 0) problem = failed(file, "cannot be read");
    else if (!S_ISREG(st.st_mode)) problem = file + ": not a regular file";
    else if (static_cast<std::size_t>(st.st_size) > largest) problem = too_large;
    else {
        text.resize(largest + 1);
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                problem = failed(file, "cannot be read");
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        text.resize(got);
        if (problem.empty() && got > largest) problem = too_large;
    }
    ::close(fd);
    return problem;
}

std::variant<toml::table, Problem> parse_toml(std::string_view text, const std::string& file) {
    try {
        return toml::parse(text, file);
    } catch (const toml::parse_error& e) {
        return file + ", line " + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
    }
}

void Findings::unknown(const toml::source_region& at, std::string_view word, std::span<const std::string_view> known) {
    add(at, "unknown name " + quote(word) + platform::nearest_hint(word, known));
}

Problem Findings::first() const {
    const auto& f =
        *std::min_element(found_.begin(), found_.end(), [](const Found& a, const Found& b) { return a.line < b.line; });
    std::string text = file_ + ", line " + std::to_string(f.line) + ": " + f.what;
    if (found_.size() > 1) text += " (and " + std::to_string(found_.size() - 1) + " more)";
    return text;
}

}  // namespace recipe
