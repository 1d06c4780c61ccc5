#pragma once
#include <QColor>
#include <QWidget>

namespace windows {

// A filled circle without border, the size of its control.
class Filled_Circle final : public QWidget {
public:
    Filled_Circle(QColor fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

}  // namespace windows
