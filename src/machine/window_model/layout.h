#pragma once
#include <optional>
#include <span>
#include <string_view>

#include "machine/window_model/window.h"

namespace machine::layout {

// Design data of every window and control, in twips (15 twips = 1 pixel at 96 dpi).
enum class Kind { Button, GraphicalButton, Label, CheckBox, TextBox, Shape, DirList, DriveList, FileList, Menu, MenuItem, Separator };
enum class Align { Left, Right };
enum class Back { Window, White, HighlightText, TitleText, WindowBackground, Grey };
enum class Font { Default, Bold, Bold975 };  // default font; sans bold 8.25 pt; sans bold 9.75 pt

struct Control {
    std::string_view name;
    Kind kind;
    std::string_view caption;  // design caption ("&Exit" for menus: & marks the access key)
    int left, top, width, height;
    Font font = Font::Bold;
    Align align = Align::Left;
    Back back = Back::Window;
    bool cancel = false;  // pressed by the Escape key
    std::string_view parent = {};  // menu of a menu item
};

struct Design {
    Window window;
    std::string_view caption;
    int width, height, left, top;  // twips; left/top -1: where the window system puts it
    Font font;
    bool maximised;
    std::span<const Control> controls;
};

const Design& design(Window w);
const Control* control(Window w, std::string_view name);
// The control that Escape presses in that window, if any.
const Control* cancel_control(Window w);

}  // namespace machine::layout
