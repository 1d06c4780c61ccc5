#include "recipe/recipes.h"

#include <cstdlib>
#include <filesystem>

namespace recipe {

namespace {

namespace fs = std::filesystem;

std::string absolute(const std::string& file) {
    std::error_code ec;
    const fs::path p = fs::absolute(file, ec);
    return ec ? file : p.lexically_normal().string();
}

std::string xdg(const char* variable, const char* fallback, const char* below) {
    const char* set = std::getenv(variable);
    fs::path base = set && set[0] == '/' ? fs::path(set) : fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/") / fallback;
    return (base / "polisher" / below).string();
}

}  // namespace

std::string default_folder() { return xdg("XDG_CONFIG_HOME", ".config", "recipes"); }
std::string default_recent_file() { return xdg("XDG_STATE_HOME", ".local/state", "recent-recipes"); }

Recipes::Recipes(machine::Machine& machine, Places places, std::string program)
    : machine_(machine),
      places_(std::move(places)),
      program_(std::move(program)),
      recent_(places_.recent_file),
      in_force_{machine::built_in_job_settings(), {}, {}, false},
      subscription_(machine.events().subscribe<machine::SettingsInForce>(
          [this](const machine::SettingsInForce& s, platform::Duration) { in_force_ = s; })) {}

bool Recipes::open(const std::string& file) {
    auto read = read_recipe(file);
    if (const Problem* p = std::get_if<Problem>(&read)) {
        machine_.recipe_not_filed(machine::RecipeAct::Not_Opened, file, *p);
        return false;
    }
    return open(std::get<Recipe>(read), file);
}

bool Recipes::open(const Recipe& r, const std::string& file) {
    const std::string path = absolute(file);
    if (!machine_.open_recipe(r.settings, r.name, path)) return false;
    used(path);
    return true;
}

bool Recipes::save() {
    if (in_force_.file.empty()) return false;
    return save_to(in_force_.file, in_force_.recipe);
}

bool Recipes::save_as(const std::string& file) {
    std::string path = absolute(file);
    // A new file gets the suffix; a name that is taken already is meant as it is.
    if (std::error_code ec; !path.ends_with(suffix) && !fs::exists(fs::symlink_status(path, ec))) path += suffix;
    return save_to(path, name_from_file(path));
}

bool Recipes::save_to(const std::string& file, const std::string& name) {
    const Recipe r{name, in_force_.settings};
    if (const Problem p = write_recipe(file, r, program_, std::chrono::system_clock::now(), between_writes); !p.empty()) {
        machine_.recipe_not_filed(machine::RecipeAct::Not_Saved, file, p);
        return false;
    }
    machine_.recipe_saved(r.settings, name, file);
    used(file);
    return true;
}

bool Recipes::make_folder() const {
    std::error_code ec;
    fs::create_directories(places_.folder, ec);
    return !ec;
}

void Recipes::used(const std::string& file) {
    recent_.used(file);
    if (recent_changed) recent_changed();
}

}  // namespace recipe
