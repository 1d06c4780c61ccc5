#include "windows/tuning_window.h"

#include "tuning/bench.h"
#include "windows/tuning_form.h"

namespace windows {

TuningWindow::TuningWindow(machine::Machine& m, hardware::Bus& bus, platform::Clock& clock, simulator::Card* card,
                           monitor::SignalSource& source, std::function<std::string(platform::Duration)> when)
    : machine_(m), bus_(bus), clock_(clock), card_(card), signals_(source), when_(std::move(when)) {}

// The form draws from the bench: it goes first.
TuningWindow::~TuningWindow() { form_.reset(); }

void TuningWindow::open() {
    if (!bench_) {
        bench_ = std::make_unique<tuning::Bench>(machine_, bus_, clock_, card_, signals_, when_);
        form_ = std::make_unique<TuningForm>(*bench_);
    }
    form_->show();
    form_->raise();
    form_->activateWindow();
}

}  // namespace windows
