#pragma once
#include <QWidget>

#include "monitor/monitor.h"

namespace windows {

// Both axes drawn as travels: the carriage at the real position, the home switch
// mark (filled while made), the two stroke ends of a run and the current target;
// below them the abrasive valve, the rotary drive and each motor.
class MachineDrawing final : public QWidget {
public:
    explicit MachineDrawing(QWidget* parent = nullptr);
    void show_picture(const monitor::MachinePicture& p);
    const monitor::MachinePicture& picture() const { return picture_; }
    QSize sizeHint() const override { return {520, 250}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    monitor::MachinePicture picture_;
};

}  // namespace windows
