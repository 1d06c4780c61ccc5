// Plays a script as the operator: actions through the Qt windows, time on the
// virtual clock, expectations against the windows, the machine and the card.
#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iostream>

#include "script/checks.h"
#include "script/player.h"
#include "script/script.h"
#include "script/widgets.h"
#include "tuning/bench.h"
#include "windows/tuning_form.h"
#include "windows/window_widget.h"

namespace script {

namespace {

using machine::Window;

// With the windows on a screen, virtual time passes in slices this long so
// that Qt can paint between them.
constexpr Duration show_slice = std::chrono::milliseconds(100);

// The lines a script opens with that only switch faults.
std::size_t opening_fault_lines(const Script& script) {
    const auto& lines = script.lines;
    const auto first_other = std::find_if(lines.begin(), lines.end(),
                                          [](const Line& l) { return !std::holds_alternative<SetFault>(l.command); });
    return static_cast<std::size_t>(first_other - lines.begin());
}

// Why a line could not run or did not hold; empty when it did.
using Failure = std::string;

class Player {
public:
    Player(const Script& script, Session& s) : script_(script), s_(s) {}

    int play() {
        const auto& lines = script_.lines;
        for (std::size_t i = opening_fault_lines(script_); i < lines.size(); ++i) {
            if (signalled()) return shut_down();
            if (s_.machine.ended()) return not_run(i);
            const Failure failure = std::visit([this](const auto& c) { return run(c); }, lines[i].command);
            paint();
            if (signalled()) return shut_down();
            if (!failure.empty()) {
                std::cerr << where(lines[i]) << failure << '\n';
                return 1;
            }
        }
        return signalled() ? shut_down() : 0;
    }

private:
    std::string where(const Line& line) const { return script_.file + ":" + std::to_string(line.number) + ": "; }

    // A terminating signal came (and stays noted: later ones change nothing).
    bool signalled() {
        if (signal_ == 0 && s_.exit_signals) signal_ = s_.exit_signals->take();
        return signal_ != 0;
    }

    // The program's answer to the signal: the exit sequence, as EXIT runs it.
    int shut_down() {
        s_.machine.Shut_Down(platform::ExitSignals::name(signal_));
        return 0;
    }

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

    Failure run(const RecipeOpen& r) {
        return on_recipes("cannot open a recipe: ", [&](recipe::Recipes& recipes) { recipes.open(r.file); });
    }

    Failure run(const RecipeSave& r) {
        return on_recipes("cannot save a recipe: ", [&](recipe::Recipes& recipes) { recipes.save_as(r.file); });
    }

    // As the Recipe menu does it: the operator window must be on the screen. A recipe
    // that is refused is the program's answer, not a failure of the line.
    template <class Act>
    Failure on_recipes(const std::string& what, Act act) {
        QWidget* window = nullptr;
        if (Failure f = find_shown(Window::Traj_form, window); !f.empty()) return what + f;
        if (!s_.recipes) return what + "no recipes in this session";
        act(*s_.recipes);
        return {};
    }

    Failure run(const Press& p) {
        QWidget* window = nullptr;
        if (Failure f = find_shown(p.window, window); !f.empty()) return "cannot press a key: " + f;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        const Qt::Key key = p.key == Key::Escape ? Qt::Key_Escape : p.key == Key::Enter ? Qt::Key_Enter : Qt::Key_Return;
        // Press and release, as the keyboard would deliver them to the active window.
        const QString text = key == Qt::Key_Escape ? QStringLiteral("\x1b") : QStringLiteral("\r");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(window, &release);
        return {};
    }

    Failure run(const Close& c) {
        QWidget* window = nullptr;
        if (Failure f = find_shown(c.window, window); !f.empty()) return "cannot close: " + f;
        window->close();
        return {};
    }

    Failure run(const Wait& w) {
        pass(w.time, [this] { return s_.machine.ended() || signalled(); });
        return {};
    }

    Failure run(const SetFault& f) {
        s_.card.set_fault(f.fault, f.on);
        return {};
    }

    Failure run(const MoveAxis& m) {
        s_.card.push(m.axis, m.counts);
        return {};
    }

    Failure run(const Screenshot& s) {
        QWidget* window = window_widget(s.window);
        if (!window || !window->isVisible()) return "cannot take a screenshot: " + s.window + " is not shown";
        // A window that draws from a timer of its own is brought up to date first, and so are
        // the labels of a window nobody could see.
        if (window->metaObject()->indexOfMethod("refresh()") >= 0) QMetaObject::invokeMethod(window, "refresh");
        if (auto* operator_window = qobject_cast<windows::WindowWidget*>(window)) operator_window->show_texts();
        const QString file = QString::fromStdString(s.file);
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!window->grab().save(file, "PNG"))
            return "cannot take a screenshot: " + s.file + " cannot be written";
        return {};
    }

    Failure run(const TuningAction& a) {
        using V = TuningAction::Verb;
        windows::TuningForm* form = s_.tuning ? s_.tuning->form() : nullptr;
        if (!form || !form->isVisible()) return "cannot act on the tuning bench: Tuning_form is not shown";
        const std::size_t count = s_.tuning->bench()->captures().size();
        const auto which = [&]() -> std::optional<std::size_t> {
            if (!a.capture) return count == 0 ? std::nullopt : std::optional<std::size_t>(count - 1);
            if (*a.capture > count) return std::nullopt;
            return *a.capture - 1;
        };
        const std::string no_capture = "the tuning bench has no capture " + (a.capture ? std::to_string(*a.capture) : std::string("yet"));
        switch (a.verb) {
        case V::Axis: form->choose_axis(a.chip); return {};
        case V::Gains: form->set_gains(a.gains); return {};
        case V::Test: {
            const tuning::Bench::Fields& f = s_.tuning->bench()->fields();
            form->set_test(a.kind, a.kind == machine::TestKind::Step ? a.number : f.step,
                           a.kind == machine::TestKind::Strokes ? static_cast<int>(a.number) : f.strokes);
            return {};
        }
        case V::Band: form->set_band(a.number); return {};
        case V::Run: {
            const std::string said = form->run(a.on_model);
            return said.starts_with("cannot") ? said : Failure{};
        }
        case V::Stop: form->stop(); return {};
        case V::Use: {
            const std::string said = form->use_gains();
            return said.starts_with("cannot") ? said : Failure{};
        }
        case V::Remove:
        case V::Hide:
        case V::Show: {
            const auto i = which();
            if (!i) return no_capture;
            if (a.verb == V::Remove) form->remove(*i);
            else form->hide(*i, a.verb == V::Hide);
            return {};
        }
        case V::Export_Capture: {
            const auto i = which();
            if (!i) return no_capture;
            return form->export_capture(*i, a.file);
        }
        case V::Export_Figures: return form->export_figures(a.file);
        case V::Export_Plot: return form->export_plot(a.file);
        case V::Fit: {
            const std::string said = form->fit_model();
            return said.starts_with("cannot") ? said : Failure{};
        }
        case V::Save_Model: return form->save_model(a.file);
        case V::Limits: form->set_limits(static_cast<double>(a.number), a.settling); return {};
        case V::Suggest: {
            const std::string said = form->suggest_gains();
            return said.starts_with("cannot") ? said : Failure{};
        }
        case V::Suggestion: {
            const std::string said = form->take_suggestion(*a.capture - 1);
            return said.starts_with("cannot") ? said : Failure{};
        }
        }
        return {};
    }

    Failure run(const Acknowledge&) {
        if (!s_.machine.acknowledge("a script line")) return "cannot acknowledge: no alarm or warning awaits acknowledgement";
        return {};
    }

    // Each repetition as a line of its own: the windows painted after it, a signal or the program's end taken
    // between two; a failure says which repetition it was.
    Failure run(const Repeat& r) {
        for (std::uint32_t i = 1; i <= r.times; ++i) {
            const auto which = [&] { return "repetition " + std::to_string(i) + " of " + std::to_string(r.times) + ": "; };
            if (signalled()) return {};
            if (s_.machine.ended()) return which() + "not run: the program ended";
            if (Failure f = std::visit([this](const auto& c) { return run(c); }, *r.line); !f.empty())
                return which() + f;
            if (i < r.times) paint();
        }
        return {};
    }

    Failure run(const Expect& e) {
        Verdict v = check(e.what, s_);
        if (!v.held && e.within) {
            pass(*e.within, [&] {
                v = check(e.what, s_);
                return v.held || s_.machine.ended() || signalled();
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
        const Duration until = s_.time.now() + d;
        if (!s_.show) {
            s_.time.run_until(until, stop);
            return;
        }
        // At least one slice, so that ticks already overdue fire on a "wait 0" as they do headless.
        // A signal is taken at the next slice even when no timer runs.
        do {
            if (s_.time.run_until(std::min(until, s_.time.now() + show_slice), stop)) return;
            paint();
        } while (s_.time.now() < until && !signalled());
    }

    // Only for a visible session; on the virtual clock this fires none of the program's timers.
    void paint() const {
        if (s_.show) QCoreApplication::processEvents();
    }

    const Script& script_;
    Session& s_;
    int signal_ = 0;  // the one that came, once it came
};

}  // namespace

void set_opening_faults(const Script& script, simulator::Card& card) {
    for (std::size_t i = 0; i < opening_fault_lines(script); ++i) {
        const auto& f = std::get<SetFault>(script.lines[i].command);
        card.set_fault(f.fault, f.on);
    }
}

int play(const Script& script, Session& session) { return Player(script, session).play(); }

}  // namespace script
