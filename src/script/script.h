#pragma once
// A parsed script: every line as a command whose names are already checked.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "machine/window.h"
#include "platform/clock.h"
#include "simulator/card.h"

namespace script {

using platform::Duration;

struct Click {
    machine::Window window;
    std::string control;
};

enum class Key { Escape, Enter, Return };
struct Press {
    machine::Window window;
    Key key;
};

struct Close {
    machine::Window window;
};

struct Wait {
    Duration time;
};

struct Set_Fault {
    simulator::Fault fault;
    bool on;
};

struct Move_Axis {
    simulator::Axis axis;
    std::int32_t counts;
};

// Expectations: what must hold, each with its own words for messages.
struct Caption_Is {
    machine::Window window;
    std::string control;
    std::string text;
};
struct Colour_Is {
    machine::Window window;
    std::string control;
    machine::Colour colour;
};
struct Variable_Is {
    std::string name;
    long long value;
};
struct Timer_Is {
    machine::Window window;
    std::string timer;
    bool on;
};
enum class Presence { Shown, Hidden, Absent };
struct Window_Is {
    machine::Window window;
    Presence presence;
};
enum class Output { Valve, Rotary };
struct Output_Is {
    Output output;
    bool on;  // valve open, rotary drive on
};
struct Printed_Is {
    machine::Window window;
    std::string text;
};

using Expectation = std::variant<Caption_Is, Colour_Is, Variable_Is, Timer_Is, Window_Is, Output_Is, Printed_Is>;

struct Expect {
    Expectation what;
    std::optional<Duration> within;
    std::string within_text;  // as written, for the failure message
};

using Command = std::variant<Click, Press, Close, Wait, Set_Fault, Move_Axis, Expect>;

struct Line {
    int number;
    Command command;
};

struct Script {
    std::string file;
    std::vector<Line> lines;
};

}  // namespace script
