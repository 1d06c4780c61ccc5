#pragma once
// Whether an expectation holds now, and what was found instead.
#include <string>

#include "script/player.h"
#include "script/script.h"

namespace script {

struct Verdict {
    bool held;
    std::string got;
};

Verdict check(const Expectation& e, Session& session);
// What the expectation asks for, as the failure message names it.
std::string describe(const Expectation& e);

}  // namespace script
