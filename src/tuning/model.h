#pragma once
// A test tried on a private model of the machine before it runs on the machine: a
// simulated card of its own on a clock of its own, set to the live axis's whole state,
// and the test's sequence played on it exactly as the machine would play it.
#include <optional>
#include <string>
#include <variant>

#include "controller/chips.h"
#include "hardware/bus.h"
#include "machine/state/state.h"
#include "machine/state/test_plan.h"
#include "simulator/card.h"
#include "tuning/capture.h"

namespace tuning {

// What the model is set from.
struct Live {
    // The simulated card (copied whole: chips with their filters' memory, motors, loads);
    // nullptr on the interface card, where the model is the simulated machine standing at
    // the real position last read, holding the filter and trajectory last loaded.
    simulator::Card* card;
    const hardware::Bus& bus;
    const controller::Chips& chips;
    const machine::State& state;
    platform::Duration now;  // the live clock's time
    // The serial control's next read of the home switches, while its port is open: the
    // program redefines home wherever the axis is when it reads a switch edge, and the
    // model does the same on the same 2 ms schedule.
    std::optional<platform::Duration> switch_poll;
    // The axis's drive and load on the model, where not the live card's (a fitted model).
    std::optional<simulator::PlantParameters> plant = std::nullopt;
};

// The capture (points, move, end; no figures yet), or why the test cannot run.
std::variant<Capture, std::string> try_on_model(const Live& live, const machine::TestRequest& r);

}  // namespace tuning
