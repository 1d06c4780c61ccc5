#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace test_support {

// A recorded trace written out line by line: trace_of({"W 180 5A", "W 181 7F"}).
inline std::string trace_of(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) {
        out += l;
        out += '\n';
    }
    return out;
}

}  // namespace test_support
