// The bench on the simulated card: the model agrees with the machine, the figures of
// the default stroke for a few gains, a trip, the gains put in use, the interface
// card's capture from positions read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "controller/defaults.h"
#include "hardware/bus.h"
#include "machine/machine.h"
#include "monitor/model_signals.h"
#include "monitor/read_signals.h"
#include "platform/clock.h"
#include "platform/virtual_timers.h"
#include "simulator/card.h"
#include "tuning/bench.h"
#include "benched.h"

namespace {

using namespace tuning_test;


TEST(Bench, TheModelAgreesWithTheMachineAtEverySample) {
    for (const TestKind kind : {TestKind::Step, TestKind::Stroke}) {
        Benched b;
        b.run_for(2s);
        b.bench.set_test(kind, 2400, 1);
        b.bench.set_gains(with_kp(controller::main_filter, 10));
        ASSERT_EQ(b.bench.try_on_model(), "");
        b.on_machine();
        const auto& captures = b.bench.captures();
        ASSERT_EQ(captures.size(), 2u);
        const tuning::Capture& model = captures[0];
        const tuning::Capture& live = captures[1];
        EXPECT_TRUE(model.on_model);
        EXPECT_FALSE(live.on_model);
        ASSERT_EQ(model.points.size(), live.points.size());
        EXPECT_GT(live.points.size(), 3000u);
        for (std::size_t i = 0; i < live.points.size(); ++i) {
            ASSERT_EQ(model.points[i].t, live.points[i].t) << i;
            ASSERT_LE(std::abs(model.points[i].desired - live.points[i].desired), 1) << i;
            ASSERT_LE(std::abs(model.points[i].real - live.points[i].real), 1) << i;
        }
        // Each ends on its last target, in the coordinates it began in: the stroke's approach
        // crossed the home switch, where the program redefines home (on the model too).
        EXPECT_NEAR(live.points.back().real, live.move.target, 10);
        // (The switch lies some 30119 counts from the power-on place, where home was.)
        EXPECT_NEAR(live.move.target, kind == TestKind::Step ? 0 : -55000 + 30119, 5);
    }
}

TEST(Bench, DefaultStrokeFiguresForFourGains) {
    struct Case {
        hardware::Long kp;
        std::int64_t low, high;  // the peak error
        machine::TestEnd how;
    };
    for (const Case& c : {Case{20, 480, 530, machine::TestEnd::Finished}, Case{10, 970, 1070, machine::TestEnd::Finished},
                          Case{5, 1950, 2150, machine::TestEnd::Finished},
                          Case{1, 8001, 8500, machine::TestEnd::Following_Error}}) {
        SCOPED_TRACE(c.kp);
        Benched b;
        b.bench.set_test(TestKind::Stroke, 2400, 1);
        b.bench.set_gains(with_kp(controller::main_filter, c.kp));
        ASSERT_EQ(b.bench.try_on_model(), "");
        const tuning::Capture& m = b.last();
        EXPECT_EQ(m.how, c.how);
        EXPECT_GE(m.figures.peak_error, c.low);
        EXPECT_LE(m.figures.peak_error, c.high);
        EXPECT_EQ(m.figures.trip_margin, 8000 - m.figures.peak_error);
        if (c.how == machine::TestEnd::Finished) {
            ASSERT_TRUE(m.figures.rise_time);
            ASSERT_TRUE(m.figures.settling_time);
        }
    }
}

TEST(Bench, ATripEndsWithTheMotorOffAndTheAlarm) {
    Benched b;
    b.bench.set_test(TestKind::Stroke, 2400, 1);
    b.bench.set_gains(with_kp(controller::main_filter, 1));
    b.on_machine();
    EXPECT_EQ(b.last().how, machine::TestEnd::Following_Error);
    ASSERT_TRUE(b.last().trip_error);
    EXPECT_GT(std::llabs(*b.last().trip_error), 8000);
    EXPECT_FALSE(b.card.motor_on(simulator::Axis::Main));
    EXPECT_NE(b.view.status_line.find("tuning test ended: main axis"), std::string::npos) << b.view.status_line;
    EXPECT_NE(b.view.status_line.find("over the limit 8000"), std::string::npos);
    // The chip holds the filter it held before.
    EXPECT_EQ(b.machine.chips().loaded_filter(0).kp, 20);
}

TEST(Bench, RefusedDuringARunAndTakenBackByTheOperatorsControls) {
    Benched b;
    b.machine.click(Window::Traj_form, "Run_Main");
    EXPECT_EQ(b.bench.run_on_machine(), "the main axis run is going");
    b.machine.click(Window::Traj_form, "Run_Main");
    b.run_for(10s);
    b.bench.set_test(TestKind::Strokes, 2400, 4);
    ASSERT_EQ(b.bench.run_on_machine(), "");
    b.run_for(1s);
    b.machine.click(Window::Traj_form, "Stop");
    EXPECT_FALSE(b.bench.testing());
    EXPECT_EQ(b.last().how, machine::TestEnd::Taken_Over);
    // The chip's buffer holds the operator's trajectory again.
    EXPECT_EQ(b.machine.chips().loaded_trajectory(0).velocity, 1000000);
}

TEST(Bench, AStepThatLeavesTheTravelIsRefused) {
    Benched b;
    b.bench.set_test(TestKind::Step, 60000, 1);
    EXPECT_EQ(b.bench.run_on_machine(), "a step of 60000 counts from 0 leaves the travel (the travel is -55000 to 55000)");
    EXPECT_EQ(b.bench.try_on_model(), b.bench.run_on_machine());
    EXPECT_TRUE(b.bench.captures().empty());
}

TEST(Bench, UseTheseGains) {
    Benched b;
    b.bench.set_gains({30, 10, 2, 40, 1500});
    ASSERT_EQ(b.bench.use_gains(), "");
    const machine::AxisState& s = b.machine.state().main_axis();
    EXPECT_EQ(s.Proportional, 10);
    EXPECT_EQ(s.DClock, 30);
    EXPECT_EQ(b.machine.screens().caption(Window::PID_form, "Prop_Main"), " 10");
    EXPECT_EQ(b.machine.chips().loaded_filter(0).il, 1500);
    EXPECT_NE(b.view.status_line.find("tuning gains in use: main axis, kp 20 to 10, ki 4 to 2, kd 30 to 40"),
              std::string::npos)
        << b.view.status_line;
    // The fields hold what the PID window's buttons reach, and the axis's own lower value.
    b.bench.set_gains({0, 500, -3, 7, 9000});
    EXPECT_EQ(b.bench.fields().gains.kp, 100);
    EXPECT_EQ(b.bench.fields().gains.ki, 1);
    EXPECT_EQ(b.bench.fields().gains.il, 2000);
    EXPECT_EQ(b.bench.fields().gains.interval, 1);
    b.bench.choose_axis(1);
    b.bench.set_gains({25, 4, -3, 1, 10});
    EXPECT_EQ(b.bench.fields().gains.ki, 0);
}

TEST(Bench, OnTheInterfaceCardTheCaptureIsThePositionsRead) {
    Benched b(false);
    b.bench.set_test(TestKind::Step, 2400, 1);
    b.on_machine();
    const tuning::Capture& c = b.last();
    EXPECT_EQ(c.how, machine::TestEnd::Finished);
    EXPECT_GT(c.read_rate, 1000.0);
    EXPECT_GT(c.points.size(), 1000u);
    EXPECT_GT(c.figures.peak_error, 0);
    // The model stands where the axis was read and plays the same test.
    const std::int64_t target = c.move.target;
    ASSERT_EQ(b.bench.try_on_model(), "");
    EXPECT_EQ(b.last().move.target, target);
}

TEST(Bench, ExportsAndKeepsEightCaptures) {
    Benched b;
    for (int i = 0; i < 9; ++i) ASSERT_EQ(b.bench.try_on_model(), "");
    EXPECT_EQ(b.bench.captures().size(), tuning::Bench::most_captures);
    const std::string dir = ::testing::TempDir();
    ASSERT_EQ(b.bench.export_capture(0, dir + "capture.csv"), "");
    std::ifstream capture(dir + "capture.csv");
    std::string header, first;
    std::getline(capture, header);
    std::getline(capture, first);
    EXPECT_EQ(header, "time_s,desired,real,error");
    EXPECT_EQ(first.substr(0, 5), "0.000");
    ASSERT_EQ(b.bench.export_figures(dir + "figures.csv"), "");
    std::ifstream figures(dir + "figures.csv");
    std::stringstream all;
    all << figures.rdbuf();
    EXPECT_NE(all.str().find("\n8,main axis,model,now,20,4,30,2000,25,step of 2400 counts,finished,"), std::string::npos)
        << all.str();
    EXPECT_EQ(b.bench.export_figures("/nonexistent/figures.csv").rfind("/nonexistent/figures.csv: cannot write", 0), 0u);
    b.bench.remove(0);
    b.bench.hide(0, true);
    EXPECT_EQ(b.bench.captures().size(), 7u);
    EXPECT_TRUE(b.bench.captures()[0].hidden);
}

}  // namespace
