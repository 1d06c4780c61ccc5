#include "script/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "windows/window_widget.h"

namespace script {

QWidget* window_widget(std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Hidden windows are in this list too, so finding one does not mean that it is shown.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == wanted) return top;
    return nullptr;
}

QWidget* window_widget(machine::Window w) { return window_widget(machine::name_of(w)); }

void show_texts(machine::Window w) {
    if (auto* window = qobject_cast<windows::WindowWidget*>(window_widget(w))) window->show_texts();
}

QObject* control_object(machine::Window w, std::string_view control) {
    QWidget* window = window_widget(w);
    if (!window) return nullptr;
    return window->findChild<QObject*>(QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
}

std::optional<std::string> control_text(machine::Window w, std::string_view control) {
    show_texts(w);
    QObject* o = control_object(w, control);
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text().toStdString();
    return std::nullopt;
}

}  // namespace script
