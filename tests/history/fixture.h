#pragma once
// A folder of its own per test, and small ways to look into a history file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "history/sqlite.h"

namespace history_test {

namespace fs = std::filesystem;

struct InFolder : testing::Test {
    const fs::path dir = fs::temp_directory_path() /
                         ("history_" + std::to_string(::getpid()) + "_" +
                          testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string db = (dir / "history.db").string();
    // Made before the members of a fixture built on this one, which may open files in it.
    InFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
};

inline std::int64_t number(const std::string& path, const std::string& sql) {
    history::Db d(path, history::Db::Mode::Read);
    return d.number(sql);
}
inline std::string text(const std::string& path, const std::string& sql) {
    history::Db d(path, history::Db::Mode::Read);
    return d.text(sql);
}

// Runs `f` in a child process after `setup`, and gives back the text it returned.
inline std::string in_child(const std::function<void()>& setup, const std::function<std::string()>& f) {
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        setup();
        const std::string text = f();
        const ssize_t ignored = ::write(out[1], text.data(), text.size());
        static_cast<void>(ignored);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

// As a user whom permissions bind: root may write a read-only file.
inline std::string as_user(const std::function<std::string()>& f) {
    if (::geteuid() != 0) return f();
    return in_child(
        [] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        },
        f);
}

}  // namespace history_test
