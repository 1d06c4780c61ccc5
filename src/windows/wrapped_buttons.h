#pragma once
// Buttons and check boxes whose captions wrap at word breaks inside their
// fixed design size, as the designed captions ("CHANNEL 1 UPDATE TRAJECTORY")
// need. The caption stays the widget's text().
#include <QCheckBox>
#include <QPushButton>

namespace windows {

class WrappedButton final : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override;
};

class WrappedCheckBox final : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent*) override;
    // The whole control takes the click, caption included.
    bool hitButton(const QPoint& pos) const override;
};

}  // namespace windows
