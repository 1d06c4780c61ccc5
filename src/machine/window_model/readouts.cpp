#include "machine/window_model/readouts.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace machine {

std::string Number_Text(double x) {
    const std::string sign = x < 0 ? "-" : " ";
    const double magnitude = std::fabs(x);
    if (magnitude == 0) return sign + "0";

    // to_chars is locale-independent: "d.dddddddddddddde+XX" holds exactly 15 significant digits.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buf, static_cast<std::size_t>(written.ptr - buf));
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    digits += text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string_view exponent_text = text.substr(e + 1);
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

    const long whole_digits = exponent + 1L;  // digits before the point
    const long n = static_cast<long>(digits.size());
    if (whole_digits <= 0) return sign + "." + std::string(static_cast<std::size_t>(-whole_digits), '0') + digits;
    if (whole_digits >= n) return sign + digits + std::string(static_cast<std::size_t>(whole_digits - n), '0');
    return sign + digits.substr(0, static_cast<std::size_t>(whole_digits)) + "." +
           digits.substr(static_cast<std::size_t>(whole_digits));
}

std::string plain_text(std::int64_t x) {
    char buf[24];
    const auto written = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, written.ptr);
}

}  // namespace machine
