#include "windows/shape.h"

#include <QPainter>

namespace windows {

Filled_Circle::Filled_Circle(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {}

void Filled_Circle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(rect());
}

}  // namespace windows
