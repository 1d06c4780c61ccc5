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
    try {
        return o.script.empty() ? app::run_operator(o, argc, argv) : app::run_script(o, argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "polisher: " << e.what() << '\n';
        return 1;
    }
}
