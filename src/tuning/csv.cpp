#include "tuning/csv.h"

#include <charconv>

#include "machine/events/describe.h"

namespace tuning {

namespace {

// Whatever the locale: a point, never a comma.
std::string number(double v, int decimals) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
    return std::string(text, r.ptr);
}

std::string seconds(platform::Duration d) { return number(std::chrono::duration<double>(d).count(), 6); }

std::string seconds(const std::optional<platform::Duration>& d) { return d ? seconds(*d) : std::string(); }

// A cell in double quotes where it holds a comma or a quote.
std::string cell(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string capture_csv(const Capture& c) {
    std::string out = "time_s,desired,real,error\n";
    out.reserve(out.size() + c.points.size() * 32);
    for (const Point& p : c.points)
        out += seconds(p.t) + "," + std::to_string(p.desired) + "," + std::to_string(p.real) + "," +
               std::to_string(std::int64_t{p.real} - p.desired) + "\n";
    return out;
}

std::string figures_csv(std::span<const Capture> captures) {
    std::string out =
        "capture,axis,where,when,kp,ki,kd,il,ds,test,ended,peak_error,rms_error,overshoot,overshoot_percent,"
        "rise_time_s,settling_time_s,steady_state_error,trip_margin,limit\n";
    int n = 0;
    for (const Capture& c : captures) {
        const Figures& f = c.figures;
        const controller::Filter& g = c.gains;
        out += std::to_string(++n) + "," + machine::axis_name(c.axis) + "," + (c.on_model ? "model" : "machine") + "," +
               cell(c.when) + "," + std::to_string(g.kp) + "," + std::to_string(g.ki) + "," + std::to_string(g.kd) + "," +
               std::to_string(g.il) + "," + std::to_string(g.interval) + "," +
               cell(machine::test_words(c.kind, static_cast<hardware::Long>(c.step), c.strokes)) + "," +
               cell(machine::test_end_words(c.axis, c.how, c.trip_error, c.limit)) + "," + std::to_string(f.peak_error) + "," + number(f.rms_error, 1) +
               "," + std::to_string(f.overshoot) + "," + number(f.overshoot_percent, 2) + "," + seconds(f.rise_time) + "," +
               seconds(f.settling_time) + "," + number(f.steady_state_error, 1) + "," + std::to_string(f.trip_margin) +
               "," + std::to_string(c.limit) + "\n";
    }
    return out;
}

}  // namespace tuning
