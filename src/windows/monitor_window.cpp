#include "windows/monitor_window.h"

#include "monitor/monitor.h"
#include "windows/monitor_form.h"

namespace windows {

Monitor_Window::Monitor_Window(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card)
    : machine_(m), bus_(bus), clock_(clock), card_(card) {}

// The form draws from the model: it goes first.
Monitor_Window::~Monitor_Window() { form_.reset(); }

void Monitor_Window::open() {
    if (!model_) {
        model_ = std::make_unique<monitor::Monitor>(machine_, bus_, clock_, card_);
        form_ = std::make_unique<Monitor_Form>(*model_);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
