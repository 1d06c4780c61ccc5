#pragma once
// The known names nearest to a name that is not known, for messages that help a
// person who mistyped one ("Seek_Home_Main" for Seek_Home_Main_Flag).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// At most `most` names of `known`, nearest first: those that hold `wanted` or are held by it,
// then those a few letters away (case ignored). None when nothing is near.
std::vector<std::string_view> nearest_names(std::string_view wanted, std::span<const std::string_view> known,
                                            std::size_t most = 3);

// "; nearest: A, B" for a message that ends in the unknown name, or "" when nothing is near.
std::string nearest_hint(std::string_view wanted, std::span<const std::string_view> known);

}  // namespace platform
