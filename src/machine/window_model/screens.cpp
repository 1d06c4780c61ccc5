#include "machine/window_model/screens.h"

#include <stdexcept>

#include "machine/window_model/layout.h"
#include "machine/window_model/timers.h"
#include "platform/text_map.h"

namespace machine {

struct Screens::Screen {
    bool shown = false;
    platform::TextMap<std::string> captions;
    platform::TextMap<Colour> colours;
    std::vector<std::string> lines;
    bool line_open = false;
    struct NamedTimer {
        std::string_view name;
        std::unique_ptr<platform::Timer> timer;
    };
    std::vector<NamedTimer> timers;
    std::unique_ptr<platform::MSComm> comm;

    platform::Timer* timer(std::string_view name) const {
        for (const NamedTimer& t : timers)
            if (t.name == name) return t.timer.get();
        return nullptr;
    }
};

namespace {

std::size_t index_of(Window w) { return static_cast<std::size_t>(w); }

}  // namespace

Screens::Screens(View& view, platform::Timers& timers, platform::ModemLinesFactory& serial)
    : view_(view), timers_(timers), serial_(serial) {}

Screens::~Screens() = default;

void Screens::set_hooks(Hooks hooks) { hooks_ = std::move(hooks); }

const Screens::Screen* Screens::find(Window w) const { return screens_[index_of(w)].get(); }

bool Screens::exists(Window w) const { return find(w) != nullptr; }

bool Screens::shown(Window w) const {
    const Screen* s = find(w);
    return s && s->shown;
}

std::string Screens::caption(Window w, std::string_view control) const {
    const Screen* s = find(w);
    if (!s) return {};
    if (auto it = s->captions.find(control); it != s->captions.end()) return it->second;
    const layout::Control* c = layout::control(w, control);
    return c ? std::string(c->caption) : std::string();
}

Colour Screens::colour(Window w, std::string_view control) const {
    const Screen* s = find(w);
    if (!s) return Colour::Face;
    auto it = s->colours.find(control);
    return it == s->colours.end() ? Colour::Face : it->second;
}

std::optional<bool> Screens::timer_enabled(Window w, std::string_view timer) const {
    const Screen* s = find(w);
    const platform::Timer* t = s ? s->timer(timer) : nullptr;
    if (!t) return std::nullopt;
    return t->enabled();
}

std::optional<int> Screens::timer_interval(Window w, std::string_view timer) const {
    const Screen* s = find(w);
    const platform::Timer* t = s ? s->timer(timer) : nullptr;
    if (!t) return std::nullopt;
    return t->interval();
}

std::optional<std::string> Screens::last_printed(Window w) const {
    const Screen* s = find(w);
    if (!s || s->lines.empty()) return std::nullopt;
    return s->lines.back();
}

const std::vector<std::string>& Screens::printed(Window w) const {
    static const std::vector<std::string> none;
    const Screen* s = find(w);
    return s ? s->lines : none;
}

const platform::MSComm* Screens::serial_control() const {
    const Screen* s = find(Window::Traj_form);
    return s ? s->comm.get() : nullptr;
}

// A window comes to life on its first touch: timers and serial control as
// designed, then the view builds it, then its load step runs. It counts as
// existing before the load step, so the load step can touch its own controls.
Screens::Screen& Screens::touch(Window w) {
    std::unique_ptr<Screen>& slot = screens_[index_of(w)];
    if (slot) return *slot;
    slot = std::make_unique<Screen>();
    Screen& s = *slot;
    if (!halted_) {
        for (const TimerDesign& d : timer_designs()) {
            if (d.window != w) continue;
            const std::string_view name = d.name;
            auto t = timers_.make([this, &d] { hooks_.tick(d); });
            t->set_interval(d.interval_ms);
            t->set_enabled(d.enabled_at_load);
            s.timers.push_back({name, std::move(t)});
        }
        if (w == Window::Traj_form) {
            s.comm = std::make_unique<platform::MSComm>(timers_, serial_);
            s.comm->OnComm = [this] { hooks_.comm(); };
        }
    }
    view_.created(w);
    view_.status(w, status_);
    view_.alarm(w, alarm_, waiting_);
    if (hooks_.load) hooks_.load(w);
    return s;
}

void Screens::create(Window w) { touch(w); }

void Screens::set_caption(Window w, std::string_view control, const std::string& text) {
    Screen& s = touch(w);
    // Set on every tick for the readouts: the name is copied only the first time.
    if (const auto it = s.captions.find(control); it != s.captions.end())
        it->second = text;
    else
        s.captions.emplace(control, text);
    view_.caption(w, control, text);
}

void Screens::set_colour(Window w, std::string_view control, Colour c) {
    Screen& s = touch(w);
    s.colours.insert_or_assign(std::string(control), c);
    view_.colour(w, control, c);
}

void Screens::repaint(Window w, std::string_view control) {
    touch(w);
    view_.repaint(w, control);
}

void Screens::print(Window w, const std::string& text, bool end_line) {
    Screen& s = touch(w);
    std::string item = text;
    if (s.line_open) {
        item.insert(0, " ");
        s.lines.back() += item;
    } else {
        if (s.lines.size() == kept_lines) s.lines.erase(s.lines.begin());
        s.lines.push_back(item);
    }
    s.line_open = !end_line;
    view_.print(w, item, end_line);
}

platform::Timer& Screens::timer(Window w, std::string_view name) {
    platform::Timer* t = touch(w).timer(name);
    if (!t) throw std::logic_error("no timer " + std::string(name) + " on " + std::string(name_of(w)));
    return *t;
}

platform::MSComm& Screens::MSComm1() {
    Screen& s = touch(Window::Traj_form);
    if (!s.comm) throw std::logic_error("the serial control is gone");
    return *s.comm;
}

void Screens::show(Window w) {
    Screen& s = touch(w);
    s.shown = true;
    view_.shown(w);
}

void Screens::destroy(Window w) {
    std::unique_ptr<Screen>& slot = screens_[index_of(w)];
    if (!slot) return;
    slot.reset();
    view_.destroyed(w);
}

void Screens::halt() {
    halted_ = true;
    for (std::unique_ptr<Screen>& s : screens_) {
        if (!s) continue;
        for (Screen::NamedTimer& t : s->timers) t.timer->set_enabled(false);
        s->comm.reset();
    }
}

void Screens::set_alarm(const std::optional<Message>& shown, std::size_t waiting) {
    const auto same = [](const std::optional<Message>& a, const std::optional<Message>& b) {
        return a.has_value() == b.has_value() && (!a || (a->severity == b->severity && a->text == b->text));
    };
    if (same(shown, alarm_) && waiting == waiting_) return;
    alarm_ = shown;
    waiting_ = waiting;
    for (std::size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i]) view_.alarm(static_cast<Window>(i), alarm_, waiting_);
}

void Screens::set_status(const std::string& text) {
    if (text == status_) return;
    status_ = text;
    for (std::size_t i = 0; i < screens_.size(); ++i)
        if (screens_[i]) view_.status(static_cast<Window>(i), status_);
}

}  // namespace machine
