#include "windows/window_widget.h"

#include "windows/tuning_key.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "windows/appearance.h"
#include "windows/text.h"
#include "windows/units.h"

namespace windows {

using machine::layout::Control;
using machine::layout::Design;
using machine::layout::Kind;

WindowWidget::WindowWidget(const Design& design, Hooks hooks, double dpi_x, double dpi_y)
    : hooks_(std::move(hooks)), seen_(QGuiApplication::platformName() != QLatin1String("offscreen")) {
    setObjectName(text_of(machine::name_of(design.window)));
    setWindowTitle(text_of(design.caption));
    setFont(font_of(design.font));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build_menus(design);

    surface_ = new Surface(hooks_.printed, this);
    QSize extent;
    for (const Control& c : design.controls) {
        if (QWidget* w = make_control(c, surface_, dpi_x, dpi_y, hooks_.click))
            extent = extent.expandedTo(QSize(w->geometry().right() + 1, w->geometry().bottom() + 1));
    }
    if (design.window == machine::Window::Open_File_Form) couple_file_lists(surface_);
    surface_->setMinimumSize(extent);
    column->addWidget(surface_, 1);

    alarm_ = new AlarmBar([this] { hooks_.acknowledge("a click on the alarm line"); }, this);
    column->addWidget(alarm_);
    // A shortcut, not a control: the window's design stays as it is.
    auto* acknowledge = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), this);
    connect(acknowledge, &QShortcut::activated, this, [this] { hooks_.acknowledge("Ctrl+K"); });

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status_line"));
    status_->setTextFormat(Qt::PlainText);
    status_->setFrameShape(QFrame::StyledPanel);
    status_->setFrameShadow(QFrame::Sunken);
    status_->setFont(font_of(machine::layout::Font::Default));
    column->addWidget(status_);

    resize(QSize(to_pixels(design.width, dpi_x), to_pixels(design.height, dpi_y)).expandedTo(sizeHint()));
    if (design.left >= 0 && design.top >= 0) move(to_pixels(design.left, dpi_x), to_pixels(design.top, dpi_y));
    if (design.maximised) setWindowState(Qt::WindowMaximized);
}

void WindowWidget::build_menus(const Design& design) {
    QMenuBar* bar = nullptr;
    for (const Control& c : design.controls) {
        if (c.kind != Kind::Menu) continue;
        if (!bar) {
            bar = new QMenuBar(this);
            layout()->setMenuBar(bar);
        }
        QMenu* menu = bar->addMenu(text_of(c.caption));
        menu->setObjectName(text_of(c.name));
        // Items find their menu by its name and keep the design's order.
        for (const Control& item : design.controls) {
            if (item.parent != c.name) continue;
            QAction* action = item.kind == Kind::Separator ? menu->addSeparator() : menu->addAction(text_of(item.caption));
            action->setObjectName(text_of(item.name));
            if (item.kind == Kind::MenuItem) {
                // The lambda holds a view, not the characters, so the design's names must outlive
                // the window.
                const std::string_view name = item.name;
                connect(action, &QAction::triggered, this, [this, name] { hooks_.click(name); });
            }
        }
    }
}

void WindowWidget::set_status(const QString& text) { status_->setText(text); }

void WindowWidget::set_text(QLabel* label, const std::string& text) {
    if (seen_) {
        label->setText(QString::fromStdString(text));
        return;
    }
    for (auto& [waiting, last] : waiting_)
        if (waiting == label) {
            last = text;
            return;
        }
    waiting_.emplace_back(label, text);
}

void WindowWidget::show_texts() {
    for (const auto& [label, text] : waiting_) label->setText(QString::fromStdString(text));
    waiting_.clear();
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hooks_.escape();
        return;
    }
    if (opens_tuning(*event) && hooks_.tuning) {
        hooks_.tuning();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // The event is refused before the hook runs, and nothing here touches the window after it.
    event->ignore();
    hooks_.close();
}

}  // namespace windows
