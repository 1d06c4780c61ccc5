#pragma once
// The recipes used last, newest first, at most four; kept in a file of their own
// when one is named (one path a line), else for the session only.
#include <string>
#include <vector>

namespace recipe {

class Recent {
public:
    static constexpr std::size_t kept = 4;
    // `file` empty: nothing is read or written.
    explicit Recent(std::string file);
    const std::vector<std::string>& files() const { return files_; }
    // `path` becomes the newest.
    void used(const std::string& path);

private:
    std::string file_;
    std::vector<std::string> files_;
};

}  // namespace recipe
