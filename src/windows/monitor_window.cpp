#include "windows/monitor_window.h"

#include "monitor/monitor.h"
#include "windows/monitor_form.h"

namespace windows {

MonitorWindow::MonitorWindow(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
                             bool virtual_time)
    : machine_(m), bus_(bus), clock_(clock), card_(card), face_(clock.now(), virtual_time) {}

// The form draws from the model: it goes first.
MonitorWindow::~MonitorWindow() { form_.reset(); }

void MonitorWindow::open() {
    if (!model_) {
        model_ = std::make_unique<monitor::Monitor>(machine_, bus_, clock_, card_);
        form_ = std::make_unique<MonitorForm>(*model_, face_);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
