#include "windows/qt_view.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>

#include "machine/window_model/layout.h"
#include "windows/appearance.h"
#include "windows/text.h"

namespace windows {

using machine::Window;

namespace {

// The value indexes arrays of six, so it must stay below six.
std::size_t index_of(Window w) { return static_cast<std::size_t>(w); }

}  // namespace

QtView::QtView() = default;

QtView::~QtView() {
    // Deletes the retired windows the event loop has not reached; the pointers of those already
    // gone are null.
    for (const QPointer<WindowWidget>& w : retired_) delete w.data();
}

void QtView::attach(machine::Machine& m) { machine_ = &m; }

WindowWidget* QtView::window(Window w) const { return windows_[index_of(w)].get(); }

// A control that is not found is remembered as a null object, so it is not searched for again
// until the window is created anew.
QtView::Found* QtView::entry(Window w, std::string_view control) const {
    WindowWidget* widget = window(w);
    if (!widget) return nullptr;
    auto& found = found_[index_of(w)];
    if (const auto it = found.find(control); it != found.end()) return &it->second;
    return &found.emplace(std::string(control), Found{widget->findChild<QObject*>(text_of(control)), {}}).first->second;
}

QObject* QtView::find(Window w, std::string_view control) const {
    const Found* f = entry(w, control);
    return f ? f->object : nullptr;
}

void QtView::created(Window w) {
    found_[index_of(w)].clear();
    const QScreen* screen = QGuiApplication::primaryScreen();
    WindowWidget::Hooks hooks{
        .click = [this, w](std::string_view control) {
            if (recipe_menu_ && w == Window::Traj_form && recipe_menu_->click(control, window(w))) return;
            if (machine_) machine_->click(w, control);
        },
        .escape = [this, w] {
            if (machine_) machine_->escape(w);
        },
        .close = [this, w] {
            if (machine_ && !ended_) machine_->close(w);
        },
        .printed = [this, w]() -> const std::vector<std::string>& {
            static const std::vector<std::string> none;
            return machine_ ? machine_->screens().printed(w) : none;
        },
        .tuning = [this] { open_tuning(); },
        .acknowledge = [this, w](const std::string& how) {
            if (machine_ && !ended_) machine_->acknowledge(how + " in " + std::string(machine::name_of(w)));
        },
    };
    windows_[index_of(w)] = std::make_unique<WindowWidget>(machine::layout::design(w), std::move(hooks),
                                                            screen->logicalDotsPerInchX(),
                                                            screen->logicalDotsPerInchY());
    // The monitor from every window: a shortcut, not a control, so no window changes its face.
    auto* monitor = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), windows_[index_of(w)].get());
    QObject::connect(monitor, &QShortcut::activated, [this] { open_monitor(); });
    // Ctrl+H: on the menu item where there is one (the menu shows it), else on the window.
    const QKeySequence history_key(Qt::CTRL | Qt::Key_H);
    if (auto* item = windows_[index_of(w)]->findChild<QAction*>("mnuHistory")) {
        item->setShortcut(history_key);
    } else {
        auto* shortcut = new QShortcut(history_key, windows_[index_of(w)].get());
        QObject::connect(shortcut, &QShortcut::activated, [this] { open_history(); });
    }
    if (recipe_menu_ && w == Window::Traj_form) recipe_menu_->fill(window(w));
}

void QtView::attach_recipes(recipe::Recipes& recipes) {
    recipe_menu_ = std::make_unique<RecipeMenu>(recipes);
    recipes.recent_changed = [this] { recipe_menu_->fill(window(Window::Traj_form)); };
    recipe_menu_->fill(window(Window::Traj_form));
}

void QtView::destroyed(Window w) {
    std::unique_ptr<WindowWidget>& slot = windows_[index_of(w)];
    if (!slot) return;
    found_[index_of(w)].clear();
    slot->hide();
    // Without its name the dying widget cannot be mistaken for a new window of the same name.
    slot->setObjectName(QString());
    // The slot is empty from here on, so window() gives nullptr although the widget still exists.
    WindowWidget* dying = slot.release();
    dying->deleteLater();
    // Drops the entries already deleted, so the list does not grow with every window closed.
    std::erase_if(retired_, [](const QPointer<WindowWidget>& p) { return p.isNull(); });
    retired_.emplace_back(dying);
}

void QtView::shown(Window w) {
    WindowWidget* widget = window(w);
    if (!widget) return;
    widget->show();
    widget->raise();
    widget->activateWindow();
}

void QtView::caption(Window w, std::string_view control, const std::string& text) {
    Found* f = entry(w, control);
    if (!f) return;
    QObject* target = f->object;
    if (auto* label = qobject_cast<QLabel*>(target)) {
        // The readouts are written on every tick, half the time with the text they show;
        // a label given its own text again would change nothing.
        if (f->caption == text) return;
        f->caption = text;
        window(w)->set_text(label, text);
        return;
    }
    const QString t = QString::fromStdString(text);
    if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(t);
    else if (auto* box = qobject_cast<QLineEdit*>(target))
        box->setText(t);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(t);
}

void QtView::colour(Window w, std::string_view control, machine::Colour c) {
    auto* button = qobject_cast<QAbstractButton*>(find(w, control));
    if (!button) return;
    QPalette p = button->palette();
    // Only the button role changes; the rest of the button's palette stays.
    p.setColor(QPalette::Button, face_of(c, QGuiApplication::palette()));
    button->setPalette(p);
}

void QtView::repaint(Window w, std::string_view control) {
    // Paints at once instead of queueing. A menu action is no widget and is skipped.
    if (auto* widget = qobject_cast<QWidget*>(find(w, control))) widget->repaint();
}

void QtView::print(Window w, const std::string&, bool) {
    // The text is not passed on: the printed hook gives access to the machine's own list.
    if (WindowWidget* widget = window(w)) widget->surface()->update();
}

void QtView::status(Window w, const std::string& text) {
    if (WindowWidget* widget = window(w)) widget->set_status(QString::fromStdString(text));
}

void QtView::alarm(Window w, const std::optional<machine::Message>& shown, std::size_t waiting) {
    if (WindowWidget* widget = window(w)) widget->alarm_bar()->set_message(shown, waiting);
}

// A synchronous repaint of each shown window: no event is dispatched.
void QtView::paint_now() {
    for (const std::unique_ptr<WindowWidget>& w : windows_)
        if (w && w->isVisible()) w->repaint();
}

void QtView::open_monitor() {
    if (open_monitor_) open_monitor_();
}

void QtView::open_tuning() {
    if (open_tuning_) open_tuning_();
}

void QtView::open_history() {
    if (open_history_) open_history_();
}

void QtView::quit() {
    // Set before hiding, so that the close hook is already silent.
    ended_ = true;
    for (const std::unique_ptr<WindowWidget>& w : windows_)
        if (w) w->hide();
    QCoreApplication::exit(0);
}

}  // namespace windows
