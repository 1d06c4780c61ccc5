#include "machine/window_model/window.h"

#include <array>

namespace machine {

namespace {

struct Named {
    Window window;
    std::string_view name;
};

constexpr std::array windows{
    Named{Window::xMain, "xMain"},
    Named{Window::Traj_form, "Traj_form"},
    Named{Window::PID_form, "PID_form"},
    Named{Window::xtestform, "xtestform"},
    Named{Window::Open_File_Form, "Open_File_Form"},
    Named{Window::Save_As_File_Form, "Save_As_File_Form"},
};

constexpr std::array every_window{Window::xMain,     Window::Traj_form,      Window::PID_form,
                                  Window::xtestform, Window::Open_File_Form, Window::Save_As_File_Form};
static_assert(every_window.size() == windows.size());

}  // namespace

std::span<const Window> all_windows() { return every_window; }

std::string_view name_of(Window w) {
    for (const Named& n : windows)
        if (n.window == w) return n.name;
    return {};
}

std::optional<Window> window_named(std::string_view name) {
    for (const Named& n : windows)
        if (n.name == name) return n.window;
    return std::nullopt;
}

}  // namespace machine
