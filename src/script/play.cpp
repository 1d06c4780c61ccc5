// Plays a script as the operator: actions through the Qt windows, time on the
// virtual clock, expectations against the windows, the machine and the card.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iostream>

#include "script/checks.h"
#include "script/player.h"
#include "script/script.h"
#include "script/widgets.h"

namespace script {

namespace {

using machine::Window;

// With the windows on a screen, virtual time passes in slices this long so
// that Qt can paint between them.
constexpr Duration show_slice = std::chrono::milliseconds(100);

// Why a line could not run or did not hold; empty when it did.
using Failure = std::string;

class Player {
public:
    Player(const Script& script, Session& s) : script_(script), s_(s) {}

    int play() {
        const auto& lines = script_.lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (s_.machine.ended()) return not_run(i);
            const Failure failure = std::visit([this](const auto& c) { return run(c); }, lines[i].command);
            paint();
            if (!failure.empty()) {
                std::cerr << where(lines[i]) << failure << '\n';
                return 1;
            }
        }
        return 0;
    }

private:
    std::string where(const Line& line) const { return script_.file + ":" + std::to_string(line.number) + ": "; }

    int not_run(std::size_t first) const {
        for (std::size_t i = first; i < script_.lines.size(); ++i)
            std::cerr << where(script_.lines[i]) << "not run: the program ended\n";
        return 1;
    }

    // The window as the operator finds it: on the screen, or the line fails.
    Failure find_shown(Window w, QWidget*& widget) const {
        const std::string name(machine::name_of(w));
        if (!s_.machine.screens().exists(w)) return name + " does not exist";
        if (!s_.machine.screens().shown(w)) return name + " is not shown";
        widget = window_widget(w);
        if (!widget) return "no window " + name + " on the screen";
        return {};
    }

    Failure run(const Click& c) {
        QWidget* window = nullptr;
        const std::string what = "cannot click " + std::string(machine::name_of(c.window)) + "." + c.control + ": ";
        if (Failure f = find_shown(c.window, window); !f.empty()) return what + f;
        QObject* o = control_object(c.window, c.control);
        if (auto* button = qobject_cast<QAbstractButton*>(o)) {
            button->click();
            return {};
        }
        if (auto* item = qobject_cast<QAction*>(o)) {
            item->trigger();
            return {};
        }
        return what + "no such button, check box or menu item on the screen";
    }

    Failure run(const Press& p) {
        QWidget* window = nullptr;
        if (Failure f = find_shown(p.window, window); !f.empty()) return "cannot press a key: " + f;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        const Qt::Key key = p.key == Key::Escape ? Qt::Key_Escape : p.key == Key::Enter ? Qt::Key_Enter : Qt::Key_Return;
        QTest::keyClick(window, key);
        return {};
    }

    Failure run(const Close& c) {
        QWidget* window = nullptr;
        if (Failure f = find_shown(c.window, window); !f.empty()) return "cannot close: " + f;
        window->close();
        return {};
    }

    Failure run(const Wait& w) {
        pass(w.time, [this] { return s_.machine.ended(); });
        return {};
    }

    Failure run(const Set_Fault& f) {
        s_.card.set_fault(f.fault, f.on);
        return {};
    }

    Failure run(const Move_Axis& m) {
        s_.card.push(m.axis, m.counts);
        return {};
    }

    Failure run(const Expect& e) {
        Verdict v = check(e.what, s_);
        if (!v.held && e.within) {
            pass(*e.within, [&] {
                v = check(e.what, s_);
                return v.held || s_.machine.ended();
            });
            if (!v.held) v = check(e.what, s_);
        }
        if (v.held) return {};
        const std::string within = e.within ? " within " + e.within_text : "";
        return "expected " + describe(e.what) + within + ", got " + v.got;
    }

    // Lets `d` of virtual time pass, serving every timer in time order, until
    // `stop` holds after one of them.
    void pass(Duration d, const std::function<bool()>& stop) {
        const Duration until = s_.clock.now() + d;
        if (!s_.show) {
            s_.timers.run_until(until, stop);
            return;
        }
        // At least one slice, so that ticks already overdue fire on a "wait 0" as they do headless.
        do {
            if (s_.timers.run_until(std::min(until, s_.clock.now() + show_slice), stop)) return;
            paint();
        } while (s_.clock.now() < until);
    }

    // Only for a visible session: the program's timers are virtual, so this fires none of them.
    void paint() const {
        if (s_.show) QCoreApplication::processEvents();
    }

    const Script& script_;
    Session& s_;
};

}  // namespace

int play(const Script& script, Session& session) { return Player(script, session).play(); }

}  // namespace script
