#pragma once
// The program's Qt windows as the operator meets them, found by object name.
#include <optional>
#include <string>
#include <string_view>

#include "machine/window_model/window.h"

class QObject;
class QWidget;

namespace script {

// The top-level window named after `w`, if the program has built it.
QWidget* window_widget(machine::Window w);
// The top-level window of that object name ("Traj_form"), if there is one.
QWidget* window_widget(std::string_view name);
// Every label of the window given the text it waits with (nobody sees a headless window).
void show_texts(machine::Window w);
// A control of that window: a widget, or a menu item (a QAction).
QObject* control_object(machine::Window w, std::string_view control);
// The caption the operator reads on a label or button.
std::optional<std::string> control_text(machine::Window w, std::string_view control);

}  // namespace script
