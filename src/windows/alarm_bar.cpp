#include "windows/alarm_bar.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStyle>

#include "windows/appearance.h"

namespace windows {

using machine::Severity;

namespace {

// Red for an alarm, amber for a warning, as on a control panel's annunciator.
struct Look {
    QStyle::StandardPixmap icon;
    QColor back, fore;
};

Look look_of(Severity s, const QPalette& p) {
    switch (s) {
    case Severity::Alarm: return {QStyle::SP_MessageBoxCritical, QColor(0xC0, 0x00, 0x00), Qt::white};
    case Severity::Warning: return {QStyle::SP_MessageBoxWarning, QColor(0xFF, 0xC8, 0x00), Qt::black};
    case Severity::Information: break;
    }
    return {QStyle::SP_MessageBoxInformation, p.color(QPalette::Window), p.color(QPalette::WindowText)};
}

}  // namespace

AlarmBar::AlarmBar(std::function<void()> acknowledge, QWidget* parent)
    : QFrame(parent), acknowledge_(std::move(acknowledge)), icon_(new QLabel(this)), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("alarm_line"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 1, 4, 1);
    row->addWidget(icon_);
    row->addWidget(text_, 1);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(font_of(machine::layout::Font::Bold));
    hide();
}

void AlarmBar::set_message(const std::optional<machine::Message>& shown, std::size_t waiting) {
    if (!shown) {
        hide();
        return;
    }
    const Look look = look_of(shown->severity, parentWidget()->palette());
    QPalette p = palette();
    p.setColor(QPalette::Window, look.back);
    p.setColor(QPalette::WindowText, look.fore);
    setPalette(p);
    const int size = text_->fontMetrics().height();
    icon_->setPixmap(style()->standardIcon(look.icon).pixmap(size, size));
    QString text = QString::fromStdString(shown->text);
    if (shown->severity != Severity::Information) {
        text += waiting > 1 ? QStringLiteral("   (%1 to acknowledge: click here or Ctrl+K)").arg(waiting)
                            : QStringLiteral("   (click here or Ctrl+K to acknowledge)");
    }
    text_->setText(text);
    setCursor(shown->severity == Severity::Information ? Qt::ArrowCursor : Qt::PointingHandCursor);
    show();
}

void AlarmBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) acknowledge_();
    QFrame::mousePressEvent(event);
}

}  // namespace windows
