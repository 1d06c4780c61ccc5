/*
 * Paints a borderless ellipse that fills the widget, so it is a circle only while the widget is
 * square.
 */
#include "windows/shape.h"

#include <QPainter>

namespace windows {

FilledCircle::FilledCircle(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void FilledCircle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(rect());
}

}  // namespace windows
