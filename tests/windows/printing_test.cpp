// Printed lines on a window's surface: kept through repaints, newest in view.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "program.h"
#include "windows/surface.h"

namespace windows_test {
namespace {

using machine::Window;

// Renders the widget into an image, so two states can be compared pixel by pixel.
QImage picture(QWidget* w) { return w->grab().toImage(); }

TEST(Printing, PrintedLinesSurviveARepaint) {
    Program p;
    p.click(Window::xMain, "TestForm");
    windows::Surface* surface = p.window(Window::xtestform)->surface();
    // Taken before anything is printed, to prove later that the lines really changed the surface.
    const QImage blank = picture(surface);
    p.click(Window::xtestform, "RDRPtest");
    p.click(Window::xtestform, "READBUSTEST");
    ASSERT_EQ(p.machine.screens().printed(Window::xtestform).size(), 2u);
    const QImage printed = picture(surface);
    EXPECT_NE(printed, blank);

    surface->repaint();
    p.window(Window::xtestform)->hide();
    p.window(Window::xtestform)->show();
    EXPECT_EQ(picture(surface), printed);
}

TEST(Printing, PastTheLowerEdgeTheOldestLinesLeaveTheTop) {
    std::vector<std::string> all;
    for (int i = 1; i <= 100; ++i) all.push_back("line " + std::to_string(i));
    const std::vector<std::string> last(all.end() - 10, all.end());
    const std::vector<std::string> first(all.begin(), all.begin() + 10);

    auto paint = [](const std::vector<std::string>& lines) {
        // The return type is spelled out so the callback yields a reference to the caller's lines;
        // a deduced type would copy them and leave the reference dangling.
        windows::Surface s([&lines]() -> const std::vector<std::string>& { return lines; }, nullptr);
        // Exactly ten lines high, so a hundred lines must overflow.
        s.resize(200, s.fontMetrics().lineSpacing() * 10);
        return picture(&s);
    };
    EXPECT_EQ(paint(all), paint(last));
    EXPECT_NE(paint(all), paint(first));
}

}  // namespace
}  // namespace windows_test
