#pragma once
#include <QFrame>
#include <QLabel>
#include <functional>
#include <optional>

#include "machine/window_model/alarm_line.h"

namespace windows {

// The alarm line above a window's status line: an icon and a colour for the severity,
// the message, and how many await acknowledgement. A click on it acknowledges the
// alarm or warning it shows. Hidden while it has nothing to say.
class AlarmBar final : public QFrame {
    Q_OBJECT

public:
    AlarmBar(std::function<void()> acknowledge, QWidget* parent);
    void set_message(const std::optional<machine::Message>& shown, std::size_t waiting);
    // What it says, as the operator reads it (for tests).
    QString text() const { return text_->text(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> acknowledge_;
    QLabel* icon_;
    QLabel* text_;
};

}  // namespace windows
