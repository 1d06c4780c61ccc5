#pragma once
// The little JSON the messages need: quoted texts and numbers, written as they are built.
#include <cstdint>
#include <string>
#include <string_view>

namespace telemetry::json {

// "text" with the escapes JSON asks for (quotes, backslashes, control characters).
std::string quote(std::string_view text);
std::string number(double value);  // to the millisecond's precision, no exponent for ordinary values
inline std::string number(std::int64_t value) { return std::to_string(value); }
inline const char* boolean(bool b) { return b ? "true" : "false"; }

}  // namespace telemetry::json
