#include "recipe/recent.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "recipe/file_replace.h"

namespace recipe {

namespace {

constexpr std::size_t longest_path = 4096;

}  // namespace

Recent::Recent(std::string file) : file_(std::move(file)) {
    if (file_.empty()) return;
    std::ifstream in(file_);
    std::string line;
    while (files_.size() < kept && std::getline(in, line))
        if (!line.empty() && line.size() <= longest_path && line.front() == '/') files_.push_back(line);
}

// The list is a convenience: a failure to keep it is not worth a message.
void Recent::used(const std::string& path) {
    std::erase(files_, path);
    files_.insert(files_.begin(), path);
    if (files_.size() > kept) files_.resize(kept);
    if (file_.empty()) return;
    std::string text;
    for (const std::string& f : files_) text += f + "\n";
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), ec);
    replace_file(file_, text);
}

}  // namespace recipe
