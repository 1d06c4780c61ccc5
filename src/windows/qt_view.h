#pragma once
#include <QPointer>
#include <QWidget>
#include <array>
#include <string>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "machine/machine.h"
#include "machine/window_model/view.h"
#include "platform/text_map.h"
#include "recipe/recipes.h"
#include "windows/recipe_menu.h"
#include "windows/window_widget.h"

namespace windows {

// The machine's windows as Qt widgets. Each window is a top-level widget named
// after it ("Traj_form"), each control a child named after the control
// ("Run_Main"), each menu item a QAction so named ("mnuExit"). Clicks, the
// Escape key and the close control go to the attached machine.
class QtView final : public machine::View {
public:
    QtView();
    ~QtView() override;
    // Where the windows send what the operator does; set before Main runs.
    void attach(machine::Machine& m);

    // The window's widget while it exists, else nullptr.
    WindowWidget* window(machine::Window w) const;

    void created(machine::Window w) override;
    void destroyed(machine::Window w) override;
    void shown(machine::Window w) override;
    void caption(machine::Window w, std::string_view control, const std::string& text) override;
    void colour(machine::Window w, std::string_view control, machine::Colour c) override;
    void repaint(machine::Window w, std::string_view control) override;
    void print(machine::Window w, const std::string& text, bool end_line) override;
    void status(machine::Window w, const std::string& text) override;
    void alarm(machine::Window w, const std::optional<machine::Message>& shown, std::size_t waiting) override;
    void paint_now() override;
    void quit() override;
    void open_monitor() override;
    // What View > Monitor and Ctrl+M in any window run.
    void set_monitor_opener(std::function<void()> open) { open_monitor_ = std::move(open); }
    void open_tuning() override;
    // What View > Tuning bench and Ctrl+T run.
    void set_tuning_opener(std::function<void()> open) { open_tuning_ = std::move(open); }
    // View > History, and Ctrl+H in every window.
    void open_history() override;
    void set_history_opener(std::function<void()> open) { open_history_ = std::move(open); }
    // What the operator window's Recipe menu acts on; without it the menu does nothing.
    void attach_recipes(recipe::Recipes& recipes);

private:
    struct Found {
        QObject* object = nullptr;
        // A label's text as this view last set it (nothing else sets a label's text).
        std::optional<std::string> caption;
    };
    // The control's entry, looked up once; nullptr while the window does not exist.
    Found* entry(machine::Window w, std::string_view control) const;
    QObject* find(machine::Window w, std::string_view control) const;

    machine::Machine* machine_ = nullptr;
    std::function<void()> open_monitor_;
    std::function<void()> open_tuning_;
    std::function<void()> open_history_;
    std::unique_ptr<RecipeMenu> recipe_menu_;
    bool ended_ = false;
    std::array<std::unique_ptr<WindowWidget>, 6> windows_;
    // Controls found so far, per window: a tick writes the same few captions again and again.
    mutable std::array<platform::TextMap<Found>, 6> found_;
    // Destroyed windows wait for the event loop to delete them (one may be inside its own close event).
    std::vector<QPointer<WindowWidget>> retired_;
};

}  // namespace windows
