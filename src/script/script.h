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

// A picture of a shown window, saved as PNG.
struct Screenshot {
    std::string window;  // its object name: a machine window or the monitor
    std::string file;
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

struct Title_Is {
    machine::Window window;
    std::string text;
};
struct Place_Is {  // in design twips
    machine::Window window;
    std::string control;
    int left, top, width, height;
};
struct Font_Is {
    machine::Window window;
    std::string control;
    std::string family;
    double points;
    bool bold;
};
struct Back_Is {  // a label's fill: "#RRGGBB" (upper case), or "window" for the window's own background
    machine::Window window;
    std::string control;
    std::string colour;
};
struct Checked_Is {
    machine::Window window;
    std::string control;
    bool checked;
};
struct Menu_Is {  // the menu's caption, then its items' captions in order ("-" for a separator)
    machine::Window window;
    std::vector<std::string> captions;
};
struct Status_Is {
    machine::Window window;
    std::string text;
    bool exact;  // otherwise the status line need only contain the text
};
struct Interval_Is {
    machine::Window window;
    std::string timer;
    int ms;
};
struct Port_Is {
    bool open;
};
struct Printed_Lines_Are {  // the last lines printed, oldest first
    machine::Window window;
    std::vector<std::string> lines;
};

using Expectation = std::variant<Caption_Is, Colour_Is, Variable_Is, Timer_Is, Window_Is, Output_Is, Printed_Is, Title_Is,
                                 Place_Is, Font_Is, Back_Is, Checked_Is, Menu_Is, Status_Is, Interval_Is, Port_Is,
                                 Printed_Lines_Are>;

struct Expect {
    Expectation what;
    std::optional<Duration> within;
    std::string within_text;  // as written, for the failure message
};

using Command = std::variant<Click, Press, Close, Wait, Set_Fault, Move_Axis, Screenshot, Expect>;

struct Line {
    int number;
    Command command;
};

struct Script {
    std::string file;
    std::vector<Line> lines;
};

}  // namespace script
