#pragma once
#include <QWidget>

namespace windows {

// A few lines of text that change often (a run's progress): a new text repaints the panel
// only, where a label would lay out its whole window again each time.
class TextPanel final : public QWidget {
public:
    // `lines`: how many lines of text it has room for.
    explicit TextPanel(int lines, QWidget* parent = nullptr);
    void set_text(const QString& text);
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int lines_;
    QString text_;
};

}  // namespace windows
