#pragma once
#include <QColor>
#include <QWidget>

namespace windows {

// A filled circle without border, the size of its control.
class Filled_Circle final : public QWidget {
    Q_OBJECT

public:
    Filled_Circle(QColor fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

}  // namespace windows
