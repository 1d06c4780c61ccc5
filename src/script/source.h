#pragma once
// The script file as text: read with bounds, so that no file (a huge one,
// /dev/zero) can take the memory; and excerpts of it for messages.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace script {

inline constexpr std::size_t largest_script = 16 * 1024 * 1024;
inline constexpr std::size_t longest_line = 64 * 1024;
inline constexpr std::size_t longest_excerpt = 80;

// Reads at most largest_script bytes of `file` into `text`; what is wrong otherwise. A pipe's
// data is waited for until `give_up` (a file descriptor, or -1 for none) becomes readable.
std::optional<std::string> read_script(const std::string& file, std::string& text, int give_up = -1);

// `text` for a message: at most longest_excerpt characters (cut at a character
// boundary, "..." added), control characters shown as '?'.
std::string excerpt(std::string_view text);

}  // namespace script
