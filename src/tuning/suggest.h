#pragma once
// Gains suggested on a fitted model before they touch the machine: the filter's gains
// searched within what the fields hold for the least peak following error on a stroke,
// subject to an overshoot and a settling time, no hunting at rest, and the same limits
// kept with the mass 30 % higher and with the friction 50 % higher.
#include <chrono>
#include <functional>
#include <vector>

#include "controller/defaults.h"
#include "simulator/axis_plant.h"
#include "tuning/capture.h"

namespace tuning {

struct Limits {
    double overshoot_percent = 5;                              // of the move
    platform::Duration settling = std::chrono::seconds(1);     // from the profile's end
    std::int64_t band = 0;                                     // the settling band; 0: 1 % of the move
};

struct Suggestion {
    controller::Filter gains;
    Figures figures;             // on the fitted model
    std::vector<Point> response; // on the fitted model
};

struct Suggested {
    std::vector<Suggestion> best;  // up to three, least peak error first
    int model_runs = 0;
    bool cancelled = false;
};

// The heavier and the stiffer axis the gains must also keep the limits on.
simulator::PlantParameters heavier(const simulator::PlantParameters& p);
simulator::PlantParameters stiffer(const simulator::PlantParameters& p);

// Searches gains between `lowest` and `highest` (il and the interval stay `current`'s) on
// `plant` for `stroke`'s desired positions. `progress` is told the share done (0 to 1)
// now and then; when it returns false the search ends with what it found so far.
Suggested suggest(const Capture& stroke, const simulator::PlantParameters& plant, const Limits& limits,
                  const controller::Filter& current, const controller::Filter& lowest,
                  const controller::Filter& highest, const std::function<bool(double)>& progress = {});

}  // namespace tuning
