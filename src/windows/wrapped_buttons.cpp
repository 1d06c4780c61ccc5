#include "windows/wrapped_buttons.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace windows {

namespace {
constexpr int wrap_flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
}

void Wrapped_Button::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | wrap_flags, text());
}

void Wrapped_Check_Box::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QRect caption = rect();
    caption.setLeft(indicator.right() + 1 + gap);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | wrap_flags, text());
}

bool Wrapped_Check_Box::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace windows
