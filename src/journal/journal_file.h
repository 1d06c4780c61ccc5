#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace journal {

// The journal's file: opened for appending, each line written out at once, and
// rotated when it would grow past a size (the old file becomes FILE.1, one kept).
// Several sessions may share it: each line is appended, and the rotation decided on
// the file's real size, under a lock on the file; a session whose file another one
// renamed goes on in the new file of that name. A FIFO with no reader is not waited for.
class JournalFile {
public:
    static constexpr std::size_t rotate_at = 1024 * 1024;

    // Creates the file's folder if need be. ok() tells whether it could be opened.
    explicit JournalFile(std::string path, std::size_t limit = rotate_at);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    // Appends `line` and a newline; false when it cannot, with the reason kept.
    // After a failure the file stays off.
    bool append(std::string_view line);
    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    const std::string& path() const { return path_; }

private:
    bool open();
    bool fail(const std::string& what);
    // Under the lock: the file the name now stands for, rotated first if `bytes` more would pass the limit.
    bool hold_current(std::size_t bytes);
    bool write_all(const std::string& text);

    std::string path_;
    std::size_t limit_;
    int fd_ = -1;
    bool rotates_ = false;  // a regular file (not a device or a pipe)
    std::string reason_;
};

// The default journal: $XDG_STATE_HOME/polisher/journal.log, or under
// $HOME/.local/state when that is not set (or not an absolute path, which the
// XDG rules disregard). Empty when neither is there.
std::string default_path(const char* xdg_state_home, const char* home);

}  // namespace journal
