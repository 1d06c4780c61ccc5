#include "windows/text_panel.h"

#include <QPainter>

namespace windows {

TextPanel::TextPanel(int lines, QWidget* parent) : QWidget(parent), lines_(lines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(sizeHint().height());
}

QSize TextPanel::sizeHint() const { return {200, lines_ * fontMetrics().lineSpacing() + 2}; }

void TextPanel::set_text(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void TextPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

}  // namespace windows
