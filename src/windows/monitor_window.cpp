#include "windows/monitor_window.h"

#include "monitor/monitor.h"
#include "windows/monitor_form.h"

namespace windows {

MonitorWindow::MonitorWindow(machine::Machine& m, platform::Clock& clock, monitor::SignalSource& signal_source,
                             bool virtual_time)
    : machine_(m), clock_(clock), source_(signal_source), face_(clock.now(), virtual_time) {}

// The form draws from the model: it goes first.
MonitorWindow::~MonitorWindow() { form_.reset(); }

void MonitorWindow::open() {
    if (!model_) {
        model_ = std::make_unique<monitor::Monitor>(machine_, clock_, source_);
        form_ = std::make_unique<MonitorForm>(*model_, face_);
        form_->set_tuning_opener(open_tuning_);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
