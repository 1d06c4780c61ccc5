#include "windows/monitor_window.h"

#include "monitor/monitor.h"
#include "windows/monitor_form.h"

namespace windows {

MonitorWindow::MonitorWindow(machine::Machine& m, platform::Clock& clock, monitor::SignalSource& signal_source)
    : machine_(m), clock_(clock), source_(signal_source) {}

// The form draws from the model: it goes first.
MonitorWindow::~MonitorWindow() { form_.reset(); }

void MonitorWindow::open() {
    if (!model_) {
        model_ = std::make_unique<monitor::Monitor>(machine_, clock_, source_);
        form_ = std::make_unique<MonitorForm>(*model_);
        form_->set_tuning_opener(open_tuning_);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
