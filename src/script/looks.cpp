/*
 * Reads titles, geometry, fonts, fills, check states and menu items from the live Qt widgets. Each
 * such query looks its widget up anew by window and name, and gives nullopt when there is none of
 * the fitting type. The dpi functions ask the primary screen instead, so they need a running
 * QGuiApplication.
 */
#include "script/looks.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include "script/widgets.h"

namespace script {

namespace {

// Null also for an object that is not a widget, such as a QAction.
QWidget* control_widget(machine::Window w, std::string_view control) {
    return qobject_cast<QWidget*>(control_object(w, control));
}

QString text_of(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

std::optional<std::string> window_title(machine::Window w) {
    const QWidget* window = window_widget(w);
    if (!window) return std::nullopt;
    return window->windowTitle().toStdString();
}

std::optional<Place> control_place(machine::Window w, std::string_view control) {
    const QWidget* c = control_widget(w, control);
    if (!c) return std::nullopt;
    // Relative to the parent widget, not to the screen.
    const QRect r = c->geometry();
    return Place{r.left(), r.top(), r.width(), r.height()};
}

double dpi_x() { return QGuiApplication::primaryScreen()->logicalDotsPerInchX(); }
double dpi_y() { return QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }

std::optional<FontLook> control_font(machine::Window w, std::string_view control) {
    const QWidget* c = control_widget(w, control);
    if (!c) return std::nullopt;
    // QFontInfo gives the family after font matching, while size and weight are those requested.
    return FontLook{QFontInfo(c->font()).family().toStdString(), c->font().pointSizeF(), c->font().bold()};
}

std::optional<std::string> label_back(machine::Window w, std::string_view control) {
    const auto* label = qobject_cast<QLabel*>(control_object(w, control));
    if (!label) return std::nullopt;
    if (!label->autoFillBackground()) return "window";
    // name() writes lower-case hex digits; the loader keeps a script's colours in upper case.
    return label->palette().color(QPalette::Window).name(QColor::HexRgb).toUpper().toStdString();
}

std::optional<bool> control_checked(machine::Window w, std::string_view control) {
    const auto* box = qobject_cast<QAbstractButton*>(control_object(w, control));
    // A plain push button has no check state, so it gives nullopt, not false.
    if (!box || !box->isCheckable()) return std::nullopt;
    return box->isChecked();
}

std::optional<std::vector<std::string>> menu_items(machine::Window w, std::string_view menu) {
    const QWidget* window = window_widget(w);
    if (!window) return std::nullopt;
    // The search covers nested children too, and the first menu with an equal title wins.
    for (const QMenu* m : window->findChildren<QMenu*>()) {
        if (m->title() != text_of(menu)) continue;
        std::vector<std::string> items;
        for (const QAction* a : m->actions()) items.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return items;
    }
    return std::nullopt;
}

std::optional<std::string> status_line(machine::Window w) { return control_text(w, "status_line"); }

}  // namespace script
