#include "windows/monitor_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <chrono>

#include "machine/describe.h"
#include "windows/bus_list.h"
#include "windows/charts.h"
#include "windows/machine_drawing.h"
#include "windows/tuning_key.h"

namespace windows {

using namespace std::chrono_literals;
using platform::Duration;

namespace {

const std::array<const char*, monitor::axis_count> axis_words{"main", "polish"};
const std::array<const char*, monitor::axis_count> axis_titles{"Main axis (chip 0)", "Polish axis (chip 1)"};
constexpr std::array<Duration, 4> window_spans{10s, 1min, 10min, 1h};

double seconds(Duration t) { return std::chrono::duration<double>(t).count(); }

QLineSeries* line(QChart* chart, const QString& name, const QColor& colour, qreal width = 1.2,
                  Qt::PenStyle style = Qt::SolidLine) {
    auto* s = new QLineSeries(chart);
    s->setName(name);
    s->setPen(QPen(colour, width, style));
    s->setUseOpenGL(false);
    chart->addSeries(s);
    return s;
}

void attach(QLineSeries* s, QValueAxis* x, QValueAxis* y) {
    s->attachAxis(x);
    s->attachAxis(y);
}

// Min and max of each column as a zigzag, so that every peak shows as a stroke.
QList<QPointF> zigzag(const std::vector<std::optional<monitor::Bucket>>& columns, std::int64_t& lo, std::int64_t& hi) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(2 * columns.size()));
    for (const auto& c : columns) {
        if (!c) continue;
        const double x = seconds(c->start);
        points.append({x, static_cast<double>(c->min)});
        if (c->max != c->min) points.append({x, static_cast<double>(c->max)});
        lo = std::min(lo, c->min);
        hi = std::max(hi, c->max);
    }
    return points;
}

}  // namespace

MonitorForm::MonitorForm(monitor::Monitor& m, QWidget* parent) : QWidget(parent), monitor_(m) {
    setObjectName(QString::fromLatin1(monitor::window_name.data(), static_cast<qsizetype>(monitor::window_name.size())));
    setWindowTitle(QStringLiteral("Machine monitor"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Time window:")));
    window_choice_ = new QComboBox;
    window_choice_->setObjectName(QStringLiteral("Window_Choice"));
    for (const char* name : window_names) window_choice_->addItem(QString::fromLatin1(name));
    window_choice_->setCurrentIndex(1);
    connect(window_choice_, &QComboBox::currentIndexChanged, this, [this](int) { refresh(); });
    top->addWidget(window_choice_);
    pause_ = new QPushButton(QStringLiteral("Pause"));
    pause_->setObjectName(QStringLiteral("Pause_Plots"));
    pause_->setCheckable(true);
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        pause_->setText(on ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        if (!on) refresh();
    });
    top->addWidget(pause_);
    top->addStretch();

    auto* plots = new QVBoxLayout;
    plots->addLayout(top);
    for (std::size_t i = 0; i < monitor::axis_count; ++i) plots->addWidget(build_axis(i), 1);

    auto* columns = new QHBoxLayout(this);
    columns->addLayout(plots, 3);
    columns->addWidget(build_side(), 2);

    resize(1280, 860);
    timer_ = new QTimer(this);
    // A coarse timer may fire up to 5 % early: more than ten redraws a second.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(redraw_interval_ms);
    connect(timer_, &QTimer::timeout, this, &MonitorForm::refresh);
    timer_->start();
    refresh();
}

MonitorForm::~MonitorForm() = default;

QWidget* MonitorForm::build_axis(std::size_t i) {
    AxisCharts& c = charts_[i];
    const QString word = QString::fromLatin1(axis_words[i]);
    auto* box = new QGroupBox(QString::fromLatin1(axis_titles[i]));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 4, 4, 4);

    c.error_chart = chart_with_axes(c.error_x, c.error_y, QStringLiteral("time (s)"), QStringLiteral("error (counts)"));
    c.error = line(c.error_chart, QStringLiteral("error"), QColor(200, 30, 30));
    const QString limit = QString::number(monitor::error_limit(i));
    c.upper = line(c.error_chart, QStringLiteral("+") + limit, QColor(90, 90, 90), 1, Qt::DashLine);
    c.lower = line(c.error_chart, QStringLiteral("-") + limit, QColor(90, 90, 90), 1, Qt::DashLine);
    for (QLineSeries* s : {c.error, c.upper, c.lower}) attach(s, c.error_x, c.error_y);
    auto* error_view = new QChartView(c.error_chart);
    error_view->setObjectName(word + QStringLiteral("_error_chart"));
    error_view->setMinimumHeight(150);
    layout->addWidget(error_view, 1);

    c.peak = new QLabel;
    c.peak->setObjectName(word + QStringLiteral("_peak"));
    layout->addWidget(c.peak);

    c.position_chart = chart_with_axes(c.position_x, c.position_y, QStringLiteral("time (s)"), QStringLiteral("position (counts)"));
    // The real position wide underneath, the desired one thin on top: where they part shows.
    c.real = line(c.position_chart, QStringLiteral("real"), QColor(240, 150, 0), 3);
    c.desired = line(c.position_chart, QStringLiteral("desired"), QColor(30, 60, 200), 1);
    for (QLineSeries* s : {c.desired, c.real}) attach(s, c.position_x, c.position_y);
    auto* position_view = new QChartView(c.position_chart);
    position_view->setObjectName(word + QStringLiteral("_position_chart"));
    position_view->setMinimumHeight(130);
    layout->addWidget(position_view, 1);

    series_[word + QStringLiteral("_error")] = c.error;
    series_[word + QStringLiteral("_upper_limit")] = c.upper;
    series_[word + QStringLiteral("_lower_limit")] = c.lower;
    series_[word + QStringLiteral("_desired")] = c.desired;
    series_[word + QStringLiteral("_real")] = c.real;
    return box;
}

QWidget* MonitorForm::build_side() {
    auto* side = new QWidget;
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* run = new QGroupBox(QStringLiteral("Main run"));
    auto* run_layout = new QVBoxLayout(run);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("Run_Progress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(true);
    run_layout->addWidget(progress_);
    progress_words_ = new QLabel;
    progress_words_->setObjectName(QStringLiteral("Run_Words"));
    progress_words_->setWordWrap(true);
    progress_words_->setMinimumHeight(3 * progress_words_->fontMetrics().lineSpacing());
    progress_words_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    run_layout->addWidget(progress_words_);
    layout->addWidget(run);

    auto* machine = new QGroupBox(QStringLiteral("Machine"));
    auto* machine_layout = new QVBoxLayout(machine);
    drawing_ = new MachineDrawing;
    machine_layout->addWidget(drawing_);
    layout->addWidget(machine);

    auto* bus = new QGroupBox(QStringLiteral("Bus"));
    auto* bus_layout = new QVBoxLayout(bus);
    auto* bus_top = new QHBoxLayout;
    bus_top->addWidget(new QLabel(QStringLiteral("Show:")));
    bus_filter_ = new QComboBox;
    bus_filter_->setObjectName(QStringLiteral("Bus_Filter"));
    for (const char* name : {"all", "chip 0", "chip 1", "outputs and reset"}) bus_filter_->addItem(QString::fromLatin1(name));
    bus_top->addWidget(bus_filter_);
    bus_pause_ = new QCheckBox(QStringLiteral("Pause"));
    bus_pause_->setObjectName(QStringLiteral("Bus_Pause"));
    bus_top->addWidget(bus_pause_);
    bus_top->addStretch();
    bus_layout->addLayout(bus_top);
    bus_list_ = new BusList(monitor_.bus_log(), this);
    bus_view_ = new QTableView;
    bus_view_->setObjectName(QStringLiteral("Bus_List"));
    bus_view_->setModel(bus_list_);
    bus_view_->verticalHeader()->hide();
    bus_view_->verticalHeader()->setDefaultSectionSize(18);
    bus_view_->horizontalHeader()->setStretchLastSection(true);
    bus_view_->setColumnWidth(0, 110);
    bus_view_->setColumnWidth(1, 36);
    bus_view_->setWordWrap(false);
    bus_view_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
    bus_layout->addWidget(bus_view_, 1);
    layout->addWidget(bus, 1);

    connect(bus_filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        bus_list_->set_filter(static_cast<BusList::Filter>(index));
        bus_view_->scrollToBottom();
    });
    connect(bus_pause_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) refresh();
    });
    return side;
}

void MonitorForm::set_window(int index) { window_choice_->setCurrentIndex(index); }
void MonitorForm::set_paused(bool paused) { pause_->setChecked(paused); }

void MonitorForm::refresh() {
    ++redraws_;
    monitor_.catch_up();
    if (!pause_->isChecked()) draw_plots();
    draw_progress();
    drawing_->show_picture(monitor_.picture());
    if (!bus_pause_->isChecked() && bus_list_->refresh()) bus_view_->scrollToBottom();
}

void MonitorForm::draw_plots() {
    const Duration now = monitor_.now();
    const int choice = window_choice_->currentIndex();
    const bool whole = choice >= static_cast<int>(window_spans.size());
    const Duration from = whole ? std::min(monitor_.run_start(), now) : now - window_spans[static_cast<std::size_t>(choice)];
    const Duration to = std::max(now, from + 1s);
    for (std::size_t i = 0; i < monitor::axis_count; ++i) {
        AxisCharts& c = charts_[i];
        const monitor::AxisSignals& sig = monitor_.axis(i);
        const auto width = static_cast<std::size_t>(std::max(200.0, c.error_chart->plotArea().width()));

        std::int64_t lo = 0, hi = 0;
        c.error->replace(zigzag(sig.error.columns(from, to, width), lo, hi));
        const double limit = static_cast<double>(monitor::error_limit(i));
        c.upper->replace({{seconds(from), limit}, {seconds(to), limit}});
        c.lower->replace({{seconds(from), -limit}, {seconds(to), -limit}});
        c.error_x->setRange(seconds(from), seconds(to));
        const double reach = std::max({limit, static_cast<double>(-lo), static_cast<double>(hi)}) * 1.1;
        c.error_y->setRange(-reach, reach);
        const auto peak = sig.error.peak(from, to);
        c.peak->setText(peak ? QStringLiteral("peak of the visible span: %1 counts (limit ±%2)")
                                   .arg(static_cast<long long>(*peak))
                                   .arg(monitor::error_limit(i))
                             : QStringLiteral("peak of the visible span: no samples"));

        std::int64_t plo = std::numeric_limits<std::int64_t>::max(), phi = std::numeric_limits<std::int64_t>::min();
        c.desired->replace(zigzag(sig.desired.columns(from, to, width), plo, phi));
        c.real->replace(zigzag(sig.real.columns(from, to, width), plo, phi));
        c.position_x->setRange(seconds(from), seconds(to));
        if (plo > phi) plo = phi = 0;
        const double margin = std::max(100.0, static_cast<double>(phi - plo) * 0.08);
        c.position_y->setRange(static_cast<double>(plo) - margin, static_cast<double>(phi) + margin);
    }
}

void MonitorForm::draw_progress() {
    const auto p = monitor_.run_progress();
    progress_->setValue(p ? static_cast<int>(p->fraction() * 1000) : 0);
    progress_->setFormat(p ? QStringLiteral("%1 of %2 strokes").arg(p->done).arg(p->total) : QStringLiteral("no run"));
    QString words = QString::fromStdString(monitor_.run_words());
    if (p) words += QStringLiteral("\nelapsed %1").arg(QString::fromStdString(machine::duration_words(p->elapsed)));
    progress_words_->setText(words.isEmpty() ? QStringLiteral("No main run yet.") : words);
}

const QLineSeries* MonitorForm::series(const QString& name) const {
    const auto found = series_.find(name);
    return found == series_.end() ? nullptr : found->second;
}

QString MonitorForm::peak_text(std::size_t axis) const { return charts_[axis].peak->text(); }
QString MonitorForm::progress_text() const { return progress_words_->text(); }
int MonitorForm::progress_value() const { return progress_->value(); }

void MonitorForm::keyPressEvent(QKeyEvent* event) {
    if (opens_tuning(*event) && open_tuning_) {
        open_tuning_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace windows
