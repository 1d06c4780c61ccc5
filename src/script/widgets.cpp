#include "script/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace script {

QWidget* window_widget(machine::Window w) {
    const QString name = QString::fromUtf8(machine::name_of(w).data(), static_cast<qsizetype>(machine::name_of(w).size()));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == name) return top;
    return nullptr;
}

QObject* control_object(machine::Window w, std::string_view control) {
    QWidget* window = window_widget(w);
    if (!window) return nullptr;
    return window->findChild<QObject*>(QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
}

std::optional<std::string> control_text(machine::Window w, std::string_view control) {
    QObject* o = control_object(w, control);
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text().toStdString();
    return std::nullopt;
}

}  // namespace script
