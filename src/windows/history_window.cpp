#include "windows/history_window.h"

namespace windows {

HistoryWindow::HistoryWindow(std::string path, history::Writer* writer, HistoryForm::ServiceDone service_done)
    : path_(std::move(path)), writer_(writer), service_done_(std::move(service_done)) {}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::open() {
    if (!form_)
        form_ = std::make_unique<HistoryForm>(path_, writer_, service_done_);
    else
        form_->refresh();
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
