/*
 * Turns the design's control descriptions into Qt widgets and passes clicks on by control name.
 * The kind picks the widget; name, font and geometry are then applied alike to whatever was
 * created. The surface is the Qt parent and so owns the widgets. File lists start out unconnected,
 * and coupling them is a separate call for when all three exist on the surface.
 */
#include "windows/controls.h"

#include <QLabel>
#include <QLineEdit>

#include "windows/appearance.h"
#include "windows/file_lists.h"
#include "windows/shape.h"
#include "windows/text.h"
#include "windows/units.h"
#include "windows/wrapped_buttons.h"

namespace windows {

using machine::layout::Align;
using machine::layout::Control;
using machine::layout::Kind;

namespace {

QWidget* make_label(const Control& c, QWidget* surface) {
    auto* label = new QLabel(surface);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | (c.align == Align::Right ? Qt::AlignRight : Qt::AlignLeft));
    label->setText(text_of(c.caption));
    // With no fill of its own the label leaves its background unpainted and the surface shows
    // through; a palette colour is drawn only with auto-fill on.
    if (auto fill = background_of(c.back, surface->palette())) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, *fill);
        label->setPalette(p);
        label->setAutoFillBackground(true);
    }
    return label;
}

template <class Button>
QWidget* make_button(const Control& c, QWidget* surface, const Click& click) {
    auto* button = new Button(text_of(c.caption), surface);
    // The handler keeps a view, not a copy, so the characters behind the name must outlive the
    // button.
    const std::string_view name = c.name;
    QObject::connect(button, &QAbstractButton::clicked, button, [click, name] { click(name); });
    return button;
}

QWidget* make_widget(const Control& c, QWidget* surface, const Click& click) {
    switch (c.kind) {
        case Kind::Button:
        case Kind::GraphicalButton: return make_button<WrappedButton>(c, surface, click);
        case Kind::CheckBox: return make_button<WrappedCheckBox>(c, surface, click);
        case Kind::Label: return make_label(c, surface);
        case Kind::TextBox: return new QLineEdit(text_of(c.caption), surface);
        case Kind::Shape:
            // The circle is given a definite colour, so a shape without a fill takes the window's.
            return new FilledCircle(
                background_of(c.back, surface->palette()).value_or(surface->palette().color(QPalette::Window)),
                surface);
        case Kind::DirList: return new DirList(surface);
        case Kind::DriveList: return new DriveList(surface);
        case Kind::FileList: return new FileList(surface);
        case Kind::Menu:
        case Kind::MenuItem:
        case Kind::Separator: return nullptr;
    }
    return nullptr;
}

}  // namespace

QWidget* make_control(const Control& c, QWidget* surface, double dpi_x, double dpi_y, const Click& click) {
    QWidget* w = make_widget(c, surface, click);
    if (!w) return nullptr;
    w->setObjectName(text_of(c.name));
    w->setFont(font_of(c.font));
    // Must precede the fixing of the size, which reads back the size set here.
    w->setGeometry(place_of(c, dpi_x, dpi_y));
    // Placed controls keep their design size. Held fixed, a new caption no longer posts its
    // window a layout request (there is no layout to redo), which every readout update did.
    w->setFixedSize(w->size());
    return w;
}

void couple_file_lists(QWidget* surface) {
    auto* drives = surface->findChild<DriveList*>();
    auto* dirs = surface->findChild<DirList*>();
    auto* files = surface->findChild<FileList*>();
    if (!drives || !dirs || !files) return;
    // set_path() does not call `chosen`, so the drive handler passes the change on itself. The
    // directory handler is looked up at the time of the choice, so it may be assigned afterwards.
    drives->chosen = [dirs](const QString& directory) {
        dirs->set_path(directory);
        if (dirs->chosen) dirs->chosen(dirs->path());
    };
    dirs->chosen = [files](const QString& dir) { files->set_path(dir); };
}

}  // namespace windows
