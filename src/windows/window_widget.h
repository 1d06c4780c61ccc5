#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>

#include "machine/layout.h"
#include "windows/alarm_bar.h"
#include "windows/controls.h"
#include "windows/surface.h"

namespace windows {

// One top-level window built from its design: the menu bar (if designed), the
// design area with every control, and the alarm line and the status line below it. It renders and
// reports; what a click, the Escape key or the close control means is the
// machine's business.
class WindowWidget final : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        Click click;
        std::function<void()> escape;
        std::function<void()> close;
        Surface::Lines printed;
        // The alarm line was clicked, or Ctrl+K pressed: `how` says which.
        std::function<void(const std::string& how)> acknowledge;
    };
    WindowWidget(const machine::layout::Design& design, Hooks hooks, double dpi_x, double dpi_y);

    Surface* surface() const { return surface_; }
    void set_status(const QString& text);
    AlarmBar* alarm_bar() const { return alarm_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The window is never closed by Qt itself: the machine decides and destroys it.
    void closeEvent(QCloseEvent* event) override;

private:
    void build_menus(const machine::layout::Design& design);

    Hooks hooks_;
    Surface* surface_;
    AlarmBar* alarm_;
    QLabel* status_;
};

}  // namespace windows
