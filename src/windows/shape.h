#pragma once
#include <QColor>
#include <QWidget>

namespace windows {

// A filled circle without border, the size of its control.
class FilledCircle final : public QWidget {
    Q_OBJECT

public:
    FilledCircle(QColor fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor fill_;
};

}  // namespace windows
