#pragma once
#include <string>

namespace platform {

// Replaces `path` with `text` as a whole or not at all: written to a temporary file in the
// same folder, flushed to the disk, renamed over it. Returns what went wrong, naming the
// file; empty when it is written.
std::string replace_file(const std::string& path, const std::string& text);

}  // namespace platform
