#pragma once
// A hash map keyed by names, looked up by std::string_view without making a string first:
// the machine and the windows look up controls by name many times on every tick.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

}  // namespace platform
