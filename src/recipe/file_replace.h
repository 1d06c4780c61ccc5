#pragma once
// A user's file replaced whole or not at all: the new text goes into a temporary
// file beside it, is flushed to the disk, and only then takes the file's name. A
// crash, a kill or a full disk leaves the old file as it was; the temporary file
// has one fixed name per file, so the next save takes it over and none is left.
#include <functional>
#include <string>
#include <string_view>

namespace recipe {

// Writes `text` as `path` (through a symbolic link to its target). Returns why it
// could not, or an empty string. `between_writes`, if given, runs after each piece
// written (tests slow the write with it).
std::string replace_file(const std::string& path, std::string_view text,
                         const std::function<void()>& between_writes = {});

// The temporary file that replace_file writes for `path` (after links are followed).
std::string temporary_for(const std::string& path);

}  // namespace recipe
