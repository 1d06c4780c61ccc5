#pragma once
// The names a script may use: the list `polisher --list-names` prints, and the
// names an unknown one is compared with for the nearest ones.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "machine/window_model/window.h"

namespace script {

// Every window, control (with its kind and caption), timer, variable and fault, one a line under a heading.
std::string name_list();

// Each command a line may start with.
std::span<const std::string_view> commands();
// The windows a script names; `with_monitor` adds the monitor and the tuning bench (screenshots only).
std::vector<std::string_view> window_names(bool with_monitor);
std::vector<std::string_view> control_names(machine::Window w);
std::vector<std::string_view> timer_names(machine::Window w);
std::vector<std::string_view> fault_names();

}  // namespace script
