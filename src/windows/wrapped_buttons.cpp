/*
 * Paints both controls in two steps: the style draws the control from an option without text, then
 * the caption is drawn over it with word wrap. Clearing the option's text leaves text() unchanged.
 */
#include "windows/wrapped_buttons.h"

#include <QApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace windows {

namespace {
constexpr int wrap_flags = Qt::TextWordWrap | Qt::TextShowMnemonic;
}

void WrappedButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // With the text left in, the style would draw its own caption under the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);
    // A face colour of its own (a state button that is on) fills the face solid,
    // as the style would only tint its gradient with it.
    const QColor face = palette().color(QPalette::Button);
    if (face != QApplication::palette(this).color(QPalette::Button)) {
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
        // The inset keeps the style's border visible: with a frame width of 1 the fill starts 2
        // pixels in on each side.
        painter.fillRect(rect().adjusted(frame + 1, frame + 1, -frame - 1, -frame - 1), face);
    }
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A button in an inactive window still gets the active colour.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(contents, Qt::AlignCenter | wrap_flags, text());
}

void WrappedCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
    QRect caption = rect();
    // With the indicator's last pixel at 12 and a gap of 6, the caption starts at 19.
    caption.setLeft(indicator.right() + 1 + gap);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | wrap_flags, text());
}

bool WrappedCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

}  // namespace windows
