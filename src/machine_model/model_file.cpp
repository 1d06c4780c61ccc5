#include "machine_model/model_file.h"

#include <array>
#include <charconv>
#include <cmath>

#include "recipe/file_replace.h"

namespace machine_model {

namespace {

// One axis as the file words it.
enum Key { Drive_Gain, Mass, Viscous, Dry, Static, Switch_Position, Switch_Hysteresis, Counts_Per_Revolution, key_count };
using Values = std::array<double, key_count>;

struct Field {
    std::string_view name;
    std::string_view meaning;
    double lowest, highest;
    bool whole;
};
constexpr std::array<Field, key_count> fields{{
    {"drive_gain", "counts/sample^2 of acceleration per drive step", 1e-6, 1.0, false},
    {"mass", "the moving mass, relative to the built-in machine's", 0.01, 100.0, false},
    {"viscous_friction", "velocity lost per sample per count/sample (back-EMF and damping)", 0.0, 0.5, false},
    {"dry_friction", "counts/sample^2 of braking while moving", 0.0, 1.0, false},
    {"static_friction", "counts/sample^2 of drive a resting load withstands", 0.0, 1.0, false},
    {"switch_position", "counts from the power-on position", -1e8, 1e8, false},
    {"switch_hysteresis", "counts", 0.0, 1e5, false},
    {"counts_per_revolution", "of the encoder", 1.0, 1e6, true},
}};
constexpr std::array<std::string_view, 3> tables{"model", "main", "polish"};
constexpr std::array<std::string_view, 1> header_keys{"format"};

Values values_of(const AxisParameters& a) {
    return {a.plant.gain,           1.0, a.plant.damping, a.plant.dry_friction, a.plant.static_friction,
            a.switch_position,      a.switch_hysteresis, static_cast<double>(a.counts_per_revolution)};
}

AxisParameters axis_of(const Values& v) {
    const double m = v[Mass];
    return {{v[Drive_Gain] / m, v[Viscous] / m, v[Dry] / m, v[Static] / m},
            v[Switch_Position],
            v[Switch_Hysteresis],
            static_cast<std::int32_t>(v[Counts_Per_Revolution])};
}

std::array<std::string_view, key_count> field_names() {
    std::array<std::string_view, key_count> n;
    for (std::size_t i = 0; i < key_count; ++i) n[i] = fields[i].name;
    return n;
}

// Shortest text that reads back as the same double, always a TOML float.
std::string number(double v) {
    std::array<char, 32> buf;
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), v).ptr;
    std::string s(buf.data(), end);
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

void read_axis(const toml::table& t, recipe::Findings& f, AxisParameters& axis) {
    Values v = values_of(axis);
    static const auto names = field_names();
    for (auto&& [key, node] : t) {
        const std::string_view k = key.str();
        std::size_t i = 0;
        while (i < key_count && fields[i].name != k) ++i;
        if (i == key_count) {
            f.unknown(key.source(), k, names);
            continue;
        }
        const Field& field = fields[i];
        std::optional<double> x;
        if (field.whole) {
            if (const auto w = node.value_exact<std::int64_t>()) x = static_cast<double>(*w);
        } else {
            x = node.value<double>();
        }
        if (!x || !std::isfinite(*x)) {
            f.add(node.source(), std::string(k) + (field.whole ? " must be a whole number" : " must be a number"));
            continue;
        }
        if (*x < field.lowest || *x > field.highest) {
            f.add(node.source(), std::string(k) + " = " + number(*x) + " is outside " + number(field.lowest) + " to " +
                                     number(field.highest));
            continue;
        }
        v[i] = *x;
    }
    // At 1 per sample or more the damping alone would reverse the motion within a sample.
    if (v[Viscous] / v[Mass] >= 1.0) f.add(t.source(), "viscous_friction / mass must stay below 1");
    axis = axis_of(v);
}

void read_header(const toml::table& t, recipe::Findings& f) {
    for (auto&& [key, node] : t) {
        const std::string_view k = key.str();
        if (k != "format") {
            f.unknown(key.source(), k, header_keys);
        } else if (const auto v = node.value_exact<std::int64_t>(); !v) {
            f.add(node.source(), "format must be a whole number");
        } else if (*v != format_version) {
            f.add(node.source(), "format " + std::to_string(*v) + " is not the one this program reads (" +
                                     std::to_string(format_version) + ")");
        }
    }
}

}  // namespace

std::variant<MachineParameters, Problem> parse_model(std::string_view text, const std::string& file) {
    auto parsed = recipe::parse_toml(text, file);
    if (auto* problem = std::get_if<Problem>(&parsed)) return std::move(*problem);
    MachineParameters m = simulator::machine_parameters;
    recipe::Findings f(file);
    for (auto&& [key, node] : std::get<toml::table>(parsed)) {
        const std::string_view k = key.str();
        const toml::table* t = node.as_table();
        if (k != "model" && k != "main" && k != "polish") f.unknown(key.source(), k, tables);
        else if (!t) f.add(node.source(), std::string(k) + " must be a table ([" + std::string(k) + "])");
        else if (k == "model") read_header(*t, f);
        else read_axis(*t, f, m[k == "main" ? 0 : 1]);
    }
    if (f.any()) return f.first();
    return m;
}

std::variant<MachineParameters, Problem> read_model(const std::string& file) {
    std::string text;
    if (Problem problem = recipe::read_text(file, largest_file, text); !problem.empty()) return problem;
    return parse_model(text, file);
}

std::string model_text(const MachineParameters& m) {
    std::string out =
        "# The simulated machine: each axis's drive, load and home switch, in counts and\n"
        "# 512 us samples. A value left out takes the built-in one.\n"
        "[model]\nformat = " +
        std::to_string(format_version) + "\n";
    for (std::size_t a = 0; a < m.size(); ++a) {
        out += a == 0 ? "\n[main]\n" : "\n[polish]\n";
        const Values v = values_of(m[a]);
        for (std::size_t i = 0; i < key_count; ++i) {
            const std::string value =
                fields[i].whole ? std::to_string(static_cast<std::int64_t>(v[i])) : number(v[i]);
            out += std::string(fields[i].name) + " = " + value + "  # " + std::string(fields[i].meaning) + "\n";
        }
    }
    return out;
}

Problem write_model(const std::string& file, const MachineParameters& m) {
    const std::string why = recipe::replace_file(file, model_text(m));
    return why.empty() ? Problem{} : file + ": " + why;
}

}  // namespace machine_model
