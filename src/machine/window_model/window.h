#pragma once
#include <optional>
#include <span>
#include <string_view>

namespace machine {

enum class Window { xMain, Traj_form, PID_form, xtestform, Open_File_Form, Save_As_File_Form };

// The window's own name ("Traj_form"), as scripts and object names use it.
std::string_view name_of(Window w);
std::optional<Window> window_named(std::string_view name);
// Every window, in the order above.
std::span<const Window> all_windows();

// Back colour of a state button.
enum class Colour { Face, Red };

}  // namespace machine
