#include "platform/qt_timers.h"

#include <QSocketNotifier>
#include <QTimer>

#include "platform/timer_interval.h"

namespace platform {

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(std::function<void()> tick, std::shared_ptr<bool> ticking)
        : tick_(std::make_shared<const std::function<void()>>(std::move(tick))), ticking_(std::move(ticking)) {
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, [this] { on_timeout(); });
    }

    ~QtTimer() override {
        *alive_ = false;
        timer_->stop();
        QObject::disconnect(timer_, nullptr, nullptr, nullptr);
        // Destroyed by its own handler: the QTimer is still delivering the tick.
        if (in_tick_)
            timer_->deleteLater();
        else
            delete timer_;
    }

    void set_interval(int ms) override {
        ms_ = clamp_interval(ms);
        if (enabled_) restart();
    }
    int interval() const override { return ms_; }

    void set_enabled(bool on) override {
        if (on == enabled_) return;
        enabled_ = on;
        if (on)
            restart();
        else
            timer_->stop();
    }
    bool enabled() const override { return enabled_; }

private:
    // A bare QTimer fires continuously at interval 0; a window timer then stays silent.
    void restart() {
        if (ms_ > 0)
            timer_->start(ms_);
        else
            timer_->stop();
    }

    void on_timeout() {
        if (*ticking_) return;
        // Copies keep the handler and the flags alive if the handler destroys this timer.
        const auto tick = tick_;
        const auto alive = alive_;
        const auto ticking = ticking_;
        *ticking = true;
        in_tick_ = true;
        (*tick)();
        *ticking = false;
        if (*alive) in_tick_ = false;
    }

    QTimer* timer_ = new QTimer;
    std::shared_ptr<const std::function<void()>> tick_;
    std::shared_ptr<bool> ticking_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    int ms_ = 0;
    bool enabled_ = false;
    bool in_tick_ = false;
};

}  // namespace

namespace {

class QtFdWatch final : public FdWatch {
public:
    QtFdWatch(int fd, std::function<void()> ready, std::shared_ptr<bool> ticking)
        : notifier_(fd, QSocketNotifier::Read), ready_(std::move(ready)), ticking_(std::move(ticking)) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] {
            // Like a tick: never inside another handler (it comes again while the fd stays readable).
            if (*ticking_) return;
            *ticking_ = true;
            ready_();
            *ticking_ = false;
        });
    }

private:
    QSocketNotifier notifier_;
    std::function<void()> ready_;
    std::shared_ptr<bool> ticking_;
};

}  // namespace

std::unique_ptr<FdWatch> QtTimers::when_readable(int fd, std::function<void()> ready) {
    return std::make_unique<QtFdWatch>(fd, std::move(ready), ticking_);
}

std::unique_ptr<Timer> QtTimers::make(std::function<void()> tick) {
    return std::make_unique<QtTimer>(std::move(tick), ticking_);
}

}  // namespace platform
