#include "windows/appearance.h"

#include <QStringList>

namespace windows {

using machine::layout::Back;
using machine::layout::Font;

QFont font_of(Font f) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(f == Font::Bold975 ? 9.75 : 8.25);
    font.setBold(f != Font::Default);
    return font;
}

std::optional<QColor> background_of(Back b, const QPalette& system) {
    switch (b) {
        case Back::Window: return std::nullopt;
        case Back::White: return QColor(255, 255, 255);
        // Qt has no title-bar text role; the highlighted text is the text drawn on the
        // active title colour, which is what the title bar shows.
        case Back::HighlightText:
        case Back::TitleText: return system.color(QPalette::HighlightedText);
        case Back::WindowBackground: return system.color(QPalette::Base);
        case Back::Grey: return QColor(192, 192, 192);
    }
    return std::nullopt;
}

QColor face_of(machine::Colour c, const QPalette& system) {
    return c == machine::Colour::Red ? QColor(255, 0, 0) : system.color(QPalette::Button);
}

}  // namespace windows
