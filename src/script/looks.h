#pragma once
// How a window and its controls look on the screen, as the operator sees them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/window_model/window.h"

namespace script {

struct Place {  // pixels
    int left, top, width, height;
    friend bool operator==(const Place&, const Place&) = default;
};
struct FontLook {
    std::string family;  // the family the system actually draws with
    double points;
    bool bold;
};

std::optional<std::string> window_title(machine::Window w);
std::optional<Place> control_place(machine::Window w, std::string_view control);
// The screen's logical dots per inch, across and down.
double dpi_x();
double dpi_y();
std::optional<FontLook> control_font(machine::Window w, std::string_view control);
// A label's fill as "#RRGGBB", or "window" when it shows the window's own background.
std::optional<std::string> label_back(machine::Window w, std::string_view control);
std::optional<bool> control_checked(machine::Window w, std::string_view control);
// The items of the menu with that caption on the window's menu bar ("-" for a separator).
std::optional<std::vector<std::string>> menu_items(machine::Window w, std::string_view menu);
std::optional<std::string> status_line(machine::Window w);

}  // namespace script
