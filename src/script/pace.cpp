#include "script/pace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

namespace script {

bool RealPace::run_until(platform::Duration until, const std::function<bool()>& stop) {
    // Wakes the loop at the end even when nothing else happens.
    QTimer end;
    end.setSingleShot(true);
    end.setTimerType(Qt::PreciseTimer);
    // A QTimer counts in int milliseconds (about 596 h); a longer wait is woken
    // then and goes on waiting, since the loop below asks the clock.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - clock_.now()).count();
    end.start(static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left, 0, std::numeric_limits<int>::max())));
    QSocketNotifier wake(wake_fd_, QSocketNotifier::Read);
    // At least one round, so that events already due are served on a "wait 0".
    do {
        QCoreApplication::processEvents(clock_.now() < until ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        if (stop && stop()) return true;
    } while (clock_.now() < until);
    return false;
}

}  // namespace script
