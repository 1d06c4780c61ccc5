#pragma once
// A recipe file: TOML, a header table [recipe] (name, format version, program
// version, when it was saved) and a table [settings] with every job setting under
// its state variable's name, in the machine's own units. A file is taken whole or
// not at all: every value is checked against what the windows' buttons reach
// before anything is used, and a setting left out takes its built-in value.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "machine/state/job_settings.h"
#include "recipe/findings.h"

namespace recipe {

struct Recipe {
    std::string name;
    machine::JobSettings settings;
};

inline constexpr std::string_view suffix = ".recipe";
inline constexpr std::size_t largest_file = 1 << 20;
inline constexpr int format_version = 1;

// The recipe in `file`, or what is wrong with it.
std::variant<Recipe, Problem> read_recipe(const std::string& file);
// The same for a recipe's text; `file` names it in the messages.
std::variant<Recipe, Problem> parse_recipe(std::string_view text, const std::string& file);

// The text of the recipe's file; `program` is the program and its version ("polisher 1.0.0").
std::string recipe_text(const Recipe& r, std::string_view program, std::chrono::system_clock::time_point saved);
// Writes the recipe as `file`, replacing it whole; what went wrong, or empty.
Problem write_recipe(const std::string& file, const Recipe& r, std::string_view program,
                     std::chrono::system_clock::time_point saved, const std::function<void()>& between_writes = {});

// A recipe's name from its file's name: the name without folder and suffix.
std::string name_from_file(const std::string& file);

}  // namespace recipe
