#include "mqtt/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <toml++/toml.h>

namespace mqtt {

namespace {

constexpr std::size_t settings_limit = 64 * 1024;
constexpr std::size_t password_limit = 4096;

std::string place(const std::string& path, const toml::source_region& at) {
    return path + ":" + std::to_string(at.begin.line) + ":" + std::to_string(at.begin.column);
}

struct FileText {
    std::string text;
    mode_t mode;
};

// Why a file that holds or names a password may not be used with this mode; empty when it may.
std::string exposed(const std::string& path, mode_t mode) {
    if ((mode & (S_IRWXG | S_IRWXO)) == 0) return {};
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
    return path + ": holds or names a password and others may read it (mode " + octal + "); chmod 600 " + path;
}

// The file read whole through one descriptor, so that the mode checked is the mode of what was read.
std::variant<FileText, SettingsError> read_file(const std::string& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return SettingsError{path + ": " + std::strerror(errno)};
    struct stat st {};
    std::string text;
    std::string fault;
    if (::fstat(fd, &st) != 0) {
        fault = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        fault = "not a regular file";
    } else if (static_cast<std::size_t>(st.st_size) > limit) {
        fault = "larger than " + std::to_string(limit) + " bytes";
    } else {
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                fault = n < 0 ? std::strerror(errno) : "changed while read";
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    if (!fault.empty()) return SettingsError{path + ": " + fault};
    return FileText{std::move(text), st.st_mode};
}

}  // namespace

std::variant<std::string, SettingsError> read_secret(const std::string& path, std::size_t limit) {
    auto read = read_file(path, limit);
    if (auto* e = std::get_if<SettingsError>(&read)) return *e;
    FileText& f = std::get<FileText>(read);
    if (std::string why = exposed(path, f.mode); !why.empty()) return SettingsError{why};
    return std::move(f.text);
}

std::variant<Settings, SettingsError> read_settings(const std::string& path) {
    auto read = read_file(path, settings_limit);
    if (auto* e = std::get_if<SettingsError>(&read)) return *e;
    const FileText& file = std::get<FileText>(read);
    toml::table doc;
    try {
        doc = toml::parse(file.text, path);
    } catch (const toml::parse_error& e) {
        return SettingsError{place(path, e.source()) + ": " + std::string(e.description())};
    }
    Settings s;
    std::string password_file;
    const auto bad = [&](const auto& at, const std::string& why) { return SettingsError{place(path, at.source()) + ": " + why}; };
    for (auto&& [key, node] : doc) {
        if (key == "machine") {
            const auto v = node.value<std::string>();
            if (!v || v->empty() || v->size() > 64) return bad(node, "machine must be a name of 1 to 64 characters");
            s.machine = *v;
        } else if (key == "broker" && node.is_table()) {
            for (auto&& [k, n] : *node.as_table()) {
                std::string* text = k == "host" ? &s.broker.host
                                    : k == "ca_file" ? &s.broker.ca_file
                                    : k == "user" ? &s.broker.user
                                    : k == "password_file" ? &password_file
                                                           : nullptr;
                if (text) {
                    const auto v = n.value<std::string>();
                    if (!v || v->empty()) return bad(n, std::string(k.str()) + " must be a text that is not empty");
                    *text = *v;
                } else if (k == "port" || k == "keepalive") {
                    const auto v = n.value<std::int64_t>();
                    const bool port = k == "port";
                    if (!v || *v < (port ? 1 : 5) || *v > (port ? 65535 : 600))
                        return bad(n, port ? "port must be a whole number from 1 to 65535"
                                           : "keepalive must be a whole number of seconds from 5 to 600");
                    (port ? s.broker.port : s.broker.keepalive) = static_cast<int>(*v);
                } else {
                    return bad(k, "unknown key broker." + std::string(k.str()));
                }
            }
        } else {
            return bad(key, "unknown key " + std::string(key.str()));
        }
    }
    if (!password_file.empty()) {
        if (s.broker.user.empty()) return SettingsError{path + ": broker.password_file needs broker.user"};
        // The file that names the password is as secret as the password: refused as the password file is.
        if (std::string why = exposed(path, file.mode); !why.empty()) return SettingsError{why};
        auto secret = read_secret(password_file, password_limit);
        if (auto* e = std::get_if<SettingsError>(&secret)) return *e;
        std::string& p = std::get<std::string>(secret);
        while (!p.empty() && (p.back() == '\n' || p.back() == '\r')) p.pop_back();
        s.broker.password = std::move(p);
    }
    return s;
}

}  // namespace mqtt
