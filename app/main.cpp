#include <exception>
#include <iostream>
#include <variant>

#include "options.h"
#include "runs.h"
#include "script/names.h"

int main(int argc, char** argv) {
    auto parsed = app::parse(argc, argv);
    if (std::holds_alternative<app::Help>(parsed)) {
        std::cout << app::usage;
        return 0;
    }
    if (std::holds_alternative<app::Version>(parsed)) {
        std::cout << "polisher " POLISHER_VERSION "\n";
        return 0;
    }
    if (std::holds_alternative<app::ListNames>(parsed)) {
        std::cout << script::name_list();
        return 0;
    }
    if (const auto* bad = std::get_if<app::UsageError>(&parsed)) {
        std::cerr << "polisher: " << bad->message << "\nTry 'polisher --help'.\n";
        return 2;
    }
    const app::Options& o = std::get<app::Options>(parsed);
    // Read before anything else is opened: a recipe that cannot be opened ends the program untouched.
    std::optional<recipe::Recipe> start_recipe;
    if (!o.recipe.empty()) {
        auto read = recipe::read_recipe(o.recipe);
        if (const auto* problem = std::get_if<recipe::Problem>(&read)) {
            std::cerr << "polisher: recipe not opened: " << *problem << '\n';
            return 2;
        }
        start_recipe = std::get<recipe::Recipe>(std::move(read));
    }
    try {
        return o.script.empty() ? app::run_operator(o, start_recipe, argc, argv)
                                : app::run_script(o, start_recipe, argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "polisher: " << e.what() << '\n';
        return 1;
    }
}
