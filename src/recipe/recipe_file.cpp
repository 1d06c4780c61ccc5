#include "recipe/recipe_file.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <toml++/toml.h>
#include <vector>

#include "machine/parts/settings.h"
#include "recipe/file_replace.h"
#include "recipe/findings.h"

namespace recipe {

namespace {

constexpr std::size_t longest_name = 200;
constexpr std::array<std::string_view, 2> tables{"recipe", "settings"};
constexpr std::array<std::string_view, 4> header_keys{"name", "format", "program", "saved"};

bool good_name(std::string_view n) {
    return !n.empty() && n.size() <= longest_name &&
           std::none_of(n.begin(), n.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

void read_header(const toml::table& header, Findings& f, Recipe& r) {
    for (auto&& [key, node] : header) {
        const std::string_view k = key.str();
        if (k == "name") {
            const auto n = node.value<std::string>();
            if (!n || !good_name(*n))
                f.add(node.source(), "the name must be a text of 1 to " + std::to_string(longest_name) +
                                         " characters, without control characters");
            else r.name = *n;
        } else if (k == "format") {
            const auto v = node.value_exact<std::int64_t>();
            if (!v) f.add(node.source(), "format must be a whole number");
            else if (*v != format_version)
                f.add(node.source(), "format " + std::to_string(*v) + " is not the one this program reads (" +
                                         std::to_string(format_version) + ")");
        } else if (k != "program" && k != "saved") {
            f.unknown(key.source(), k, header_keys);
        }
    }
}

std::string reach_words(std::string_view name, long long v, const machine::Reachable& r) {
    const std::string said = std::string(name) + " = " + std::to_string(v);
    if (v < r.lowest() || v > r.highest())
        return said + " is outside what the buttons reach (" + std::to_string(r.lowest()) + " to " +
               std::to_string(r.highest()) + ")";
    return said + " is not on the buttons' steps (the nearest are " + std::to_string(*r.below(v)) + " and " +
           std::to_string(*r.above(v)) + ")";
}

void read_settings(const toml::table& settings, Findings& f, Recipe& r) {
    for (auto&& [key, node] : settings) {
        const std::string_view k = key.str();
        const auto index = machine::job_setting_index(k);
        if (!index) {
            f.unknown(key.source(), k, machine::job_setting_names);
            continue;
        }
        if (machine::is_flag_setting(*index)) {
            const auto b = node.value_exact<bool>();
            if (!b) f.add(node.source(), std::string(k) + " must be true or false");
            else r.settings.values[*index] = *b ? machine::True : machine::False;
            continue;
        }
        const auto v = node.value_exact<std::int64_t>();
        if (!v) {
            f.add(node.source(), std::string(k) + " must be a whole number");
            continue;
        }
        const machine::Reachable reach = machine::reachable_values(*index);
        if (!reach.holds(*v)) f.add(node.source(), reach_words(k, *v, reach));
        else r.settings.values[*index] = *v;
    }
}


}  // namespace

std::string name_from_file(const std::string& file) {
    std::string stem = std::filesystem::path(file).filename().string();
    if (stem.ends_with(suffix) && stem.size() > suffix.size()) stem.resize(stem.size() - suffix.size());
    for (char& c : stem)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return stem.substr(0, longest_name);
}

std::variant<Recipe, Problem> parse_recipe(std::string_view text, const std::string& file) {
    auto parsed = parse_toml(text, file);
    if (auto* problem = std::get_if<Problem>(&parsed)) return std::move(*problem);
    const toml::table& doc = std::get<toml::table>(parsed);
    Recipe r{name_from_file(file), machine::built_in_job_settings()};
    Findings f(file);
    for (auto&& [key, node] : doc) {
        const std::string_view k = key.str();
        if (k != "recipe" && k != "settings") {
            f.unknown(key.source(), k, tables);
        } else if (const toml::table* t = node.as_table()) {
            if (k == "recipe") read_header(*t, f, r);
            else read_settings(*t, f, r);
        } else {
            f.add(node.source(), std::string(k) + " must be a table ([" + std::string(k) + "])");
        }
    }
    if (f.any()) return f.first();
    return r;
}

std::variant<Recipe, Problem> read_recipe(const std::string& file) {
    std::string text;
    if (Problem problem = read_text(file, largest_file, text); !problem.empty()) return problem;
    return parse_recipe(text, file);
}

std::string recipe_text(const Recipe& r, std::string_view program, std::chrono::system_clock::time_point saved) {
    const std::time_t t = std::chrono::system_clock::to_time_t(saved);
    std::tm local{};
    ::localtime_r(&t, &local);
    const auto offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
    const toml::date_time when{
        toml::date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
        toml::time{local.tm_hour, local.tm_min, local.tm_sec},
        toml::time_offset{static_cast<std::int8_t>(offset_minutes / 60), static_cast<std::int8_t>(offset_minutes % 60)}};
    const toml::table header{{"recipe", toml::table{{"name", r.name},
                                                    {"format", format_version},
                                                    {"program", std::string(program)},
                                                    {"saved", when}}}};
    std::ostringstream out;
    out << "# A polisher recipe: the settings of one job (Recipe > Open, or polisher --recipe FILE).\n"
           "# Every value is in the machine's own units under its variable's name; the comments\n"
           "# give what the windows show where they show other units. A setting left out takes\n"
           "# its built-in value; a value the windows' buttons cannot reach is refused.\n\n"
        << header << "\n\n[settings]\n";
    for (std::size_t i = 0; i < machine::job_setting_names.size(); ++i) {
        const std::string_view name = machine::job_setting_names[i];
        const long long v = r.settings.values[i];
        out << name << " = ";
        if (machine::is_flag_setting(i)) out << toml::value<bool>(v != machine::False);
        else out << toml::value<std::int64_t>(v);
        std::string shown = machine::readout_text(name, v);
        shown.erase(0, shown.find_first_not_of(' '));
        shown.erase(shown.find_last_not_of(' ') + 1);
        if (!shown.empty()) out << "  # " << shown << (name == "Application_Interval" ? " s" : "");
        out << '\n';
    }
    return out.str();
}

Problem write_recipe(const std::string& file, const Recipe& r, std::string_view program,
                     std::chrono::system_clock::time_point saved, const std::function<void()>& between_writes) {
    const std::string why = replace_file(file, recipe_text(r, program, saved), between_writes);
    return why.empty() ? Problem{} : file + ": " + why;
}

}  // namespace recipe
