#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <variant>

#include "machine_model/model_file.h"
#include "options.h"
#include "platform/exit_signals.h"
#include "refusal.h"
#include "runs.h"
#include "session_telemetry.h"
#include "script/names.h"

int main(int argc, char** argv) {
    // A write to a pipe whose reader has gone (a journal or trace FIFO, `| head`) is then a
    // write error like a full disk, never the end of the program with the outputs as they were.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // From the first instruction on, a terminating signal waits in the pipe until the loop takes it.
        platform::ExitSignals exit_signals;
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
        // Every refusal is decided before any file is opened: a refused start changes nothing.
        if (const std::string why = app::start_refusal(o); !why.empty()) {
            std::cerr << "polisher: " << why << '\n';
            return 2;
        }
        // Read before any file is written: a recipe or a machine model that cannot be read ends
        // the program untouched.
        app::Opened opened;
        if (!o.recipe.empty()) {
            auto read = recipe::read_recipe(o.recipe);
            if (const auto* problem = std::get_if<recipe::Problem>(&read)) {
                std::cerr << "polisher: recipe not opened: " << *problem << '\n';
                return 2;
            }
            opened.recipe = std::get<recipe::Recipe>(std::move(read));
        }
        if (!o.machine_model.empty()) {
            auto read = machine_model::read_model(o.machine_model);
            if (const auto* problem = std::get_if<recipe::Problem>(&read)) {
                std::cerr << "polisher: " << machine_model::not_read << *problem << '\n';
                return 2;
            }
            opened.machine = std::get<simulator::MachineParameters>(read);
        }
        // So is the telemetry file: one that cannot be used is refused before anything is written.
        auto telemetry = app::SessionTelemetry::read(o);
        if (const auto* why = std::get_if<std::string>(&telemetry)) {
            std::cerr << "polisher: " << *why << '\n';
            return 2;
        }
        auto& settings = std::get<std::optional<mqtt::Settings>>(telemetry);
        return o.script.empty() ? app::run_operator(o, opened, std::move(settings), argc, argv, exit_signals)
                                : app::run_script(o, opened, std::move(settings), argc, argv, exit_signals);
    } catch (const std::exception& e) {
        std::cerr << "polisher: " << e.what() << '\n';
        return 1;
    }
}
