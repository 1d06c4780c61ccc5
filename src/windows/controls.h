#pragma once
#include <QWidget>
#include <functional>
#include <string_view>

#include "machine/window_model/layout.h"

namespace windows {

using Click = std::function<void(std::string_view control)>;

// The widget of one designed control on `surface`, named, placed and dressed
// as designed; buttons and check boxes report their clicks. nullptr for menu
// entries, which live in the menu bar.
QWidget* make_control(const machine::layout::Control& c, QWidget* surface, double dpi_x, double dpi_y,
                      const Click& click);

// The operator window's file window: the drive list leads the directory list,
// the directory list leads the file list. The other file window's lists stay apart.
void couple_file_lists(QWidget* surface);

}  // namespace windows
