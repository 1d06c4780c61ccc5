#pragma once
#include <QKeyEvent>

namespace windows {

// Ctrl+T: the tuning bench, from every window.
inline bool opens_tuning(const QKeyEvent& e) { return e.key() == Qt::Key_T && e.modifiers() == Qt::ControlModifier; }

}  // namespace windows
