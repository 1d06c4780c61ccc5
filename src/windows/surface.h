#pragma once
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

namespace windows {

// The window's design area: the controls sit on it, and the printed lines are
// painted on it behind them, from the top left, each below the last. When they
// reach the lower edge the oldest go off the top, so the newest stay in view.
class Surface final : public QWidget {
    Q_OBJECT

public:
    using Lines = std::function<const std::vector<std::string>&()>;
    Surface(Lines printed, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Lines printed_;
};

}  // namespace windows
