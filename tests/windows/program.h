#pragma once
// The whole program on the simulated card and a virtual clock, with its Qt windows,
// after start-up: what an operator sees when the main window has come up.
#include <QAbstractButton>
#include <QLabel>
#include <QString>
#include <string_view>

#include "hardware/bus.h"
#include "hardware/recording_port.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "windows/qt_view.h"
#include "windows/text.h"

namespace windows_test {

using windows::text_of;

struct Program {
    platform::VirtualClock clock;
    simulator::Card card{clock};
    hardware::RecordingPort port{card};
    hardware::Bus bus{port, clock};
    platform::VirtualTimers timers{clock};
    windows::QtView view;
    machine::Machine machine{bus, timers, card.serial(), view, "Simulated card"};

    Program() {
        view.attach(machine);
        machine.Main();
    }

    windows::WindowWidget* window(machine::Window w) const { return view.window(w); }

    template <class T = QWidget>
    T* control(machine::Window w, std::string_view name) const {
        windows::WindowWidget* widget = window(w);
        return widget ? widget->findChild<T*>(text_of(name)) : nullptr;
    }

    // A label's text as the operator would read it (where nobody sees the window the label
    // gets it when someone looks).
    QString label_text(machine::Window w, std::string_view name) const {
        window(w)->show_texts();
        return control<QLabel>(w, name)->text();
    }

    // The operator's click, through the button's own signal.
    void click(machine::Window w, std::string_view name) const {
        auto* button = control<QAbstractButton>(w, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }

    // Shows every window the way the operator reaches it.
    void show_all() {
        click(machine::Window::xMain, "Command2");
        click(machine::Window::xMain, "Command1");
        click(machine::Window::xMain, "TestForm");
    }
};

}  // namespace windows_test
