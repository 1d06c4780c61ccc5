#pragma once
#include <span>
#include <string_view>

namespace recipe {

// The name of `names` nearest to `word` by edits of single letters (case aside),
// if it is near enough to be a likely slip; empty otherwise.
std::string_view nearest_name(std::string_view word, std::span<const std::string_view> names);

}  // namespace recipe
