#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machine/window_model/layout.h"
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
        std::function<void()> tuning;  // Ctrl+T
        // The alarm line was clicked, or Ctrl+K pressed: `how` says which.
        std::function<void(const std::string& how)> acknowledge;
    };
    WindowWidget(const machine::layout::Design& design, Hooks hooks, double dpi_x, double dpi_y);

    Surface* surface() const { return surface_; }
    void set_status(const QString& text);
    AlarmBar* alarm_bar() const { return alarm_; }

    // A label's text. Where nobody can see the window (Qt's offscreen platform: a script
    // played headless) the text waits, the last one for each label, until someone looks:
    // show_texts() gives every waiting label its text. A readout changes on every tick.
    void set_text(QLabel* label, const std::string& text);
    void show_texts();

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
    bool seen_;
    std::vector<std::pair<QLabel*, std::string>> waiting_;  // one entry per label
};

}  // namespace windows
