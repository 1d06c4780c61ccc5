/*
 * Asks the callback for the lines at each repaint and keeps no copy, so new lines show once the
 * widget is repainted.
 */
#include "windows/surface.h"

#include <QPainter>
#include <algorithm>

namespace windows {

Surface::Surface(Lines printed, QWidget* parent) : QWidget(parent), printed_(std::move(printed)) {}

void Surface::paintEvent(QPaintEvent*) {
    const std::vector<std::string>& lines = printed_();
    if (lines.empty()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics = fontMetrics();
    const int spacing = metrics.lineSpacing();
    // Room for one line is the least, even on a lower surface. A height of 100 and a spacing of 16
    // hold 6 lines, so of 10 lines painting starts at index 4.
    const std::size_t room = static_cast<std::size_t>(std::max(1, height() / spacing));
    const std::size_t first = lines.size() > room ? lines.size() - room : 0;
    int baseline = metrics.ascent();
    for (std::size_t i = first; i < lines.size(); ++i, baseline += spacing)
        painter.drawText(0, baseline, QString::fromStdString(lines[i]));
}

}  // namespace windows
