#include "windows/tuning_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>

#include "machine/events/describe.h"
#include "machine_model/model_file.h"
#include "windows/charts.h"
#include "windows/tuning_key.h"

namespace windows {

namespace {

using machine::TestKind;

// One colour per capture, told apart on the screen and in print.
constexpr std::array<QRgb, tuning::Bench::most_captures> colours{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                                                  0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};
// The most points a curve is drawn with: each column of the plot gets its smallest and largest value.
constexpr std::size_t columns = 1200;

QString text(const std::string& s) { return QString::fromStdString(s); }

QString seconds(const std::optional<platform::Duration>& d, const char* none) {
    if (!d) return QString::fromLatin1(none);
    return QString::number(std::chrono::duration<double>(*d).count(), 'f', 3) + QStringLiteral(" s");
}

QSpinBox* number_field(const char* name, int low, int high) {
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setAccelerated(true);
    return box;
}

QPushButton* button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QChart* chart(const QString& y_title) {
    QValueAxis *x = nullptr, *y = nullptr;
    QChart* c = chart_with_axes(x, y, QStringLiteral("time from the test's start (s)"), y_title);
    c->legend()->hide();
    x->setLabelFormat(QStringLiteral("%.1f"));
    return c;
}

// The smallest and largest value of each column, in time order, so that no peak is lost.
template <class Value>
QList<QPointF> thinned(const std::vector<tuning::Point>& points, Value value, double& low, double& high) {
    QList<QPointF> out;
    if (points.empty()) return out;
    const std::size_t per = std::max<std::size_t>(1, points.size() / columns);
    out.reserve(static_cast<qsizetype>(2 * points.size() / per + 2));
    for (std::size_t i = 0; i < points.size(); i += per) {
        const std::size_t end = std::min(points.size(), i + per);
        std::size_t lo = i, hi = i;
        for (std::size_t k = i; k < end; ++k) {
            if (value(points[k]) < value(points[lo])) lo = k;
            if (value(points[k]) > value(points[hi])) hi = k;
        }
        for (const std::size_t k : {std::min(lo, hi), std::max(lo, hi)}) {
            const double v = value(points[k]);
            out.append({std::chrono::duration<double>(points[k].t).count(), v});
            low = std::min(low, v);
            high = std::max(high, v);
            if (lo == hi) break;
        }
    }
    return out;
}

void add_curve(QChart* c, QList<QPointF> points, QColor colour, Qt::PenStyle style, qreal width) {
    auto* s = new QLineSeries(c);
    s->setPen(QPen(colour, width, style));
    s->replace(points);
    c->addSeries(s);
    for (QAbstractAxis* a : c->axes()) s->attachAxis(a);
}

void fit_axes(QChart* c, double duration, double low, double high) {
    const auto axes = c->axes();
    if (axes.size() < 2) return;
    if (low > high) low = high = 0;
    const double margin = std::max(1.0, (high - low) * 0.05);
    auto* x = static_cast<QValueAxis*>(axes[0]);
    x->setRange(0, std::max(duration, 0.1));
    x->applyNiceNumbers();
    auto* y = static_cast<QValueAxis*>(axes[1]);
    y->setRange(low - margin, high + margin);
    y->applyNiceNumbers();
}

}  // namespace

TuningForm::TuningForm(tuning::Bench& bench, QWidget* parent) : QWidget(parent), bench_(bench) {
    setObjectName(QString::fromLatin1(tuning::window_name.data(), static_cast<qsizetype>(tuning::window_name.size())));
    setWindowTitle(QStringLiteral("Tuning bench"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);

    position_chart_ = chart(QStringLiteral("position (counts): real, desired dashed"));
    error_chart_ = chart(QStringLiteral("following error, real - desired (counts)"));
    position_view_ = new QChartView(position_chart_);
    error_view_ = new QChartView(error_chart_);
    for (QChartView* v : {position_view_, error_view_}) {
        v->setRenderHint(QPainter::Antialiasing);
        v->setMinimumHeight(150);
    }
    position_view_->setObjectName(QStringLiteral("Positions"));
    error_view_->setObjectName(QStringLiteral("Errors"));

    table_ = new QTableWidget(0, 11);
    table_->setObjectName(QStringLiteral("Figures"));
    table_->setHorizontalHeaderLabels({QStringLiteral("shown"), QStringLiteral("capture"), QStringLiteral("test"),
                                       QStringLiteral("peak"), QStringLiteral("RMS"), QStringLiteral("overshoot"),
                                       QStringLiteral("rise 10-90%"), QStringLiteral("settling"),
                                       QStringLiteral("steady state"), QStringLiteral("trip margin"),
                                       QStringLiteral("ended")});
    table_->horizontalHeaderItem(3)->setToolTip(QStringLiteral("peak following error, counts"));
    table_->horizontalHeaderItem(9)->setToolTip(QStringLiteral("the following-error limit less the peak, of the limit"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setMinimumHeight(120);
    table_->setFont(QFont(QStringLiteral("DejaVu Sans"), 7));

    auto* plots = new QVBoxLayout;
    plots->addWidget(position_view_, 3);
    plots->addWidget(error_view_, 2);
    plots->addWidget(table_, 2);

    auto* columns_layout = new QHBoxLayout(this);
    columns_layout->addWidget(build_fields());
    columns_layout->addLayout(plots, 1);

    bench_.on_change([this] { refresh(); });
    fields_from_bench();
    refresh();
    resize(1240, 680);
}

TuningForm::~TuningForm() { bench_.on_change(nullptr); }

QWidget* TuningForm::build_fields() {
    auto* side = new QWidget;
    side->setFixedWidth(260);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);

    auto* filter = new QGroupBox(QStringLiteral("Filter"));
    auto* filter_form = new QFormLayout(filter);
    axis_ = new QComboBox;
    axis_->setObjectName(QStringLiteral("Axis"));
    axis_->addItems({QStringLiteral("main (chip 0)"), QStringLiteral("polish (chip 1)")});
    filter_form->addRow(QStringLiteral("Axis"), axis_);
    kp_ = number_field("Kp", 0, 100);
    ki_ = number_field("Ki", 0, 100);
    kd_ = number_field("Kd", 0, 100);
    il_ = number_field("Il", 0, 2000);
    ds_ = number_field("Ds", 0, 255);
    filter_form->addRow(QStringLiteral("Proportional gain kp"), kp_);
    filter_form->addRow(QStringLiteral("Integral gain ki"), ki_);
    filter_form->addRow(QStringLiteral("Derivative gain kd"), kd_);
    filter_form->addRow(QStringLiteral("Integration limit il"), il_);
    filter_form->addRow(QStringLiteral("Derivative interval"), ds_);
    column->addWidget(filter);

    auto* test = new QGroupBox(QStringLiteral("Test move"));
    auto* test_form = new QFormLayout(test);
    test_ = new QComboBox;
    test_->setObjectName(QStringLiteral("Test"));
    test_->addItems({QStringLiteral("step and back"), QStringLiteral("one stroke"), QStringLiteral("strokes")});
    step_ = number_field("Step", 1, 500000);
    strokes_ = number_field("Strokes", 1, machine::most_strokes);
    band_ = number_field("Band", 0, 100000);
    band_->setSpecialValueText(QStringLiteral("1 % of the move"));
    test_form->addRow(QStringLiteral("Test"), test_);
    test_form->addRow(QStringLiteral("Step (counts)"), step_);
    test_form->addRow(QStringLiteral("Strokes"), strokes_);
    test_form->addRow(QStringLiteral("Settling band (counts)"), band_);
    overshoot_limit_ = number_field("Overshoot_Limit", 0, 100);
    settling_limit_ = number_field("Settling_Limit", 10, 10000);
    test_form->addRow(QStringLiteral("Suggest: overshoot (%)"), overshoot_limit_);
    test_form->addRow(QStringLiteral("Suggest: settling (ms)"), settling_limit_);
    column->addWidget(test);

    auto* on_machine = button("Run", QStringLiteral("Run on the machine"));
    auto* model = button("Try", QStringLiteral("Try on model"));
    stop_ = button("Stop", QStringLiteral("Stop"));
    auto* use = button("Use", QStringLiteral("Use these gains"));
    auto* fit = button("Fit_Model", QStringLiteral("Fit model"));
    auto* save_model_button = button("Save_Model", QStringLiteral("Save model..."));
    auto* load_model_button = button("Load_Model", QStringLiteral("Load model..."));
    auto* suggest = button("Suggest", QStringLiteral("Suggest gains"));
    auto* next_suggestion = button("Next_Suggestion", QStringLiteral("Next suggestion"));
    auto* remove_button = button("Remove", QStringLiteral("Remove capture"));
    auto* capture_csv = button("Export_Capture", QStringLiteral("Export capture (CSV)..."));
    auto* figures_csv = button("Export_Figures", QStringLiteral("Export figures (CSV)..."));
    auto* plot_png = button("Export_Plot", QStringLiteral("Export plot (PNG)..."));
    // The short ones two a row, so that the window still fits 1280x720.
    auto* buttons = new QGridLayout;
    int line = 0;
    for (const auto& [left, right] : {std::pair{on_machine, model}, std::pair{stop_, use},
                                      std::pair{fit, suggest}, std::pair{save_model_button, load_model_button},
                                      std::pair{next_suggestion, remove_button}}) {
        buttons->addWidget(left, line, 0);
        buttons->addWidget(right, line++, 1);
    }
    for (QPushButton* b : {capture_csv, figures_csv, plot_png}) buttons->addWidget(b, line++, 0, 1, 2);
    column->addLayout(buttons);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("Message"));
    message_->setWordWrap(true);
    column->addWidget(message_);
    column->addStretch();

    const auto changed = [this](QSpinBox* box) {
        connect(box, &QSpinBox::valueChanged, this, [this](int) {
            if (!filling_) gains_from_fields();
        });
    };
    for (QSpinBox* box : {kp_, ki_, kd_, il_, ds_}) changed(box);
    for (QSpinBox* box : {step_, strokes_})
        connect(box, &QSpinBox::valueChanged, this, [this](int) {
            if (!filling_) test_from_fields();
        });
    connect(test_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_) test_from_fields();
    });
    connect(band_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!filling_) bench_.set_band(v);
    });
    connect(axis_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) choose_axis(static_cast<machine::Byte>(i));
    });
    connect(on_machine, &QPushButton::clicked, this, [this] { run(false); });
    connect(model, &QPushButton::clicked, this, [this] { run(true); });
    connect(stop_, &QPushButton::clicked, this, [this] { stop(); });
    connect(use, &QPushButton::clicked, this, [this] { use_gains(); });
    connect(fit, &QPushButton::clicked, this, [this] { fit_model(); });
    connect(suggest, &QPushButton::clicked, this, [this] { suggest_gains(); });
    connect(next_suggestion, &QPushButton::clicked, this, [this] {
        const std::size_t n = bench_.suggestions().best.size();
        if (n != 0) take_suggestion(++suggestion_ % n);
    });
    for (QSpinBox* box : {overshoot_limit_, settling_limit_})
        connect(box, &QSpinBox::valueChanged, this, [this](int) {
            if (!filling_)
                bench_.set_limits(overshoot_limit_->value(), std::chrono::milliseconds(settling_limit_->value()));
        });
    connect(save_model_button, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Save machine model"), QString(),
                                                          QStringLiteral("Machine model (*.toml)"));
        if (!file.isEmpty()) save_model(file.toStdString());
    });
    connect(load_model_button, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Load machine model"), QString(),
                                                          QStringLiteral("Machine model (*.toml)"));
        if (!file.isEmpty()) load_model(file.toStdString());
    });
    connect(remove_button, &QPushButton::clicked, this, [this] {
        if (const int row = table_->currentRow(); row >= 0) remove(static_cast<std::size_t>(row));
    });
    connect(capture_csv, &QPushButton::clicked, this, [this] {
        const int row = table_->currentRow() >= 0 ? table_->currentRow() : table_->rowCount() - 1;
        if (row < 0) return say("no capture to export");
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export capture"), QString(),
                                                          QStringLiteral("CSV (*.csv)"));
        if (!file.isEmpty()) export_capture(static_cast<std::size_t>(row), file.toStdString());
    });
    connect(figures_csv, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export figures"), QString(),
                                                          QStringLiteral("CSV (*.csv)"));
        if (!file.isEmpty()) export_figures(file.toStdString());
    });
    connect(plot_png, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export plot"), QString(),
                                                          QStringLiteral("PNG (*.png)"));
        if (!file.isEmpty()) export_plot(file.toStdString());
    });
    connect(table_, &QTableWidget::cellChanged, this, [this](int row, int cell) {
        if (filling_ || cell != 0) return;
        hide(static_cast<std::size_t>(row), table_->item(row, 0)->checkState() != Qt::Checked);
    });
    return side;
}

void TuningForm::fields_from_bench() {
    const tuning::Bench::Fields& f = bench_.fields();
    filling_ = true;
    const controller::Filter lo = tuning::lowest(bench_.own());
    kp_->setMinimum(static_cast<int>(lo.kp));
    ki_->setMinimum(static_cast<int>(lo.ki));
    kd_->setMinimum(static_cast<int>(lo.kd));
    il_->setMinimum(static_cast<int>(lo.il));
    ds_->setMinimum(lo.interval);
    axis_->setCurrentIndex(f.chip);
    kp_->setValue(static_cast<int>(f.gains.kp));
    ki_->setValue(static_cast<int>(f.gains.ki));
    kd_->setValue(static_cast<int>(f.gains.kd));
    il_->setValue(static_cast<int>(f.gains.il));
    ds_->setValue(f.gains.interval);
    test_->setCurrentIndex(static_cast<int>(f.kind));
    step_->setValue(static_cast<int>(f.step));
    overshoot_limit_->setValue(static_cast<int>(f.overshoot_limit));
    settling_limit_->setValue(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(f.settling_limit).count()));
    strokes_->setValue(f.strokes);
    band_->setValue(static_cast<int>(f.band));
    filling_ = false;
}

void TuningForm::gains_from_fields() {
    bench_.set_gains({static_cast<hardware::Byte>(ds_->value()), kp_->value(), ki_->value(), kd_->value(), il_->value()});
}

void TuningForm::test_from_fields() {
    bench_.set_test(static_cast<TestKind>(test_->currentIndex()), step_->value(), strokes_->value());
}

void TuningForm::choose_axis(machine::Byte chip) {
    bench_.choose_axis(chip);
    fields_from_bench();
}

void TuningForm::set_gains(const controller::Filter& gains) {
    bench_.set_gains(gains);
    fields_from_bench();
}

void TuningForm::set_test(TestKind kind, std::int64_t step, int strokes) {
    bench_.set_test(kind, step, strokes);
    fields_from_bench();
}

void TuningForm::set_band(std::int64_t band) {
    bench_.set_band(band);
    fields_from_bench();
}

void TuningForm::say(const std::string& t) { message_->setText(text(t)); }

QString TuningForm::message() const { return message_->text(); }

std::string TuningForm::run(bool on_model) {
    const std::string refusal = on_model ? bench_.try_on_model() : bench_.run_on_machine();
    const std::string said = refusal.empty() ? (on_model ? "tried on the model" : "running on the machine")
                                             : "cannot run the test: " + refusal;
    say(said);
    machine_test_ = !on_model && refusal.empty();
    refresh();
    return said;
}

void TuningForm::stop() { bench_.stop(); }

std::string TuningForm::fit_model() {
    const std::string refusal = bench_.fit_model();
    const std::string said = refusal.empty() ? "model fitted: " + tuning::fit_words(*bench_.fitted())
                                             : "cannot fit the model: " + refusal;
    say(said);
    refresh();
    return said;
}

void TuningForm::set_limits(double overshoot_percent, platform::Duration settling) {
    bench_.set_limits(overshoot_percent, settling);
    fields_from_bench();
}

std::string TuningForm::suggest_gains() {
    std::optional<QProgressDialog> dialog;
    if (isVisible()) {
        dialog.emplace(QStringLiteral("Searching gains on the fitted model..."), QStringLiteral("Cancel"), 0, 1000, this);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(0);
    }
    const std::string refusal = bench_.suggest_gains([&dialog](double done) {
        if (!dialog) return true;
        dialog->setValue(static_cast<int>(done * 1000));
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    });
    if (!refusal.empty()) {
        const std::string said = "cannot suggest gains: " + refusal;
        say(said);
        return said;
    }
    suggestion_ = 0;
    return take_suggestion(0);
}

std::string TuningForm::take_suggestion(std::size_t i) {
    if (const std::string refusal = bench_.take_suggestion(i); !refusal.empty()) {
        const std::string said = "cannot take the suggestion: " + refusal;
        say(said);
        return said;
    }
    fields_from_bench();
    const tuning::Suggested& s = bench_.suggestions();
    const tuning::Suggestion& g = s.best[i];
    const std::string said = "suggestion " + std::to_string(i + 1) + " of " + std::to_string(s.best.size()) +
                             " in the fields (" + machine::filter_words(g.gains) + "): predicted peak " +
                             std::to_string(g.figures.peak_error) + ", overshoot " +
                             QString::number(g.figures.overshoot_percent, 'f', 2).toStdString() +
                             " %; Use these gains puts them in use";
    say(said);
    refresh();
    return said;
}

std::string TuningForm::save_model(const std::string& file) {
    std::string why = bench_.save_model(file);
    say(why.empty() ? "machine model written to " + file : why);
    return why;
}

std::string TuningForm::load_model(const std::string& file) {
    const std::string why = bench_.load_model(file);
    const std::string said = why.empty() ? "machine model read from " + file + ": \"Try on model\" runs on it"
                                         : std::string(machine_model::not_read) + why;
    say(said);
    return why.empty() ? std::string() : said;
}

std::string TuningForm::use_gains() {
    const std::string refusal = bench_.use_gains();
    const std::string said = refusal.empty() ? "gains in use: " + machine::filter_words(bench_.fields().gains)
                                             : "cannot use the gains: " + refusal;
    say(said);
    return said;
}

void TuningForm::remove(std::size_t capture) { bench_.remove(capture); }

void TuningForm::hide(std::size_t capture, bool hidden) { bench_.hide(capture, hidden); }

std::string TuningForm::export_capture(std::size_t capture, const std::string& file) {
    std::string why = bench_.export_capture(capture, file);
    say(why.empty() ? "capture " + std::to_string(capture + 1) + " written to " + file : why);
    return why;
}

std::string TuningForm::export_figures(const std::string& file) {
    std::string why = bench_.export_figures(file);
    say(why.empty() ? "figures written to " + file : why);
    return why;
}

std::string TuningForm::export_plot(const std::string& file) {
    refresh();
    QWidget* plots = position_view_->parentWidget();
    const QRect area = position_view_->geometry().united(error_view_->geometry());
    const std::string why = plots->grab(area).save(text(file), "PNG") ? std::string() : "cannot write " + file;
    say(why.empty() ? "plot written to " + file : why);
    return why;
}

void TuningForm::refresh() {
    stop_->setEnabled(bench_.testing());
    // A test on the machine has ended since it was started here.
    if (machine_test_ && !bench_.testing()) {
        machine_test_ = false;
        if (!bench_.captures().empty()) {
            const tuning::Capture& c = bench_.captures().back();
            std::string said = "the test on the machine ended: " + machine::test_end_words(c.axis, c.how, c.trip_error, c.limit);
            // Seen against the fitted model's prediction of it.
            if (const tuning::Fit* fit = bench_.fitted(); fit && c.axis == hardware::axis_of(bench_.fields().chip))
                said += "; " + tuning::apart_words(tuning::apart(c, fit->plant));
            say(said);
        }
    }
    draw_plots();
    draw_table();
}

void TuningForm::draw_plots() {
    position_chart_->removeAllSeries();
    error_chart_->removeAllSeries();
    double p_low = INFINITY, p_high = -INFINITY, e_low = INFINITY, e_high = -INFINITY, duration = 0;
    const auto& captures = bench_.captures();
    for (std::size_t i = 0; i < captures.size(); ++i) {
        const tuning::Capture& c = captures[i];
        if (c.hidden || c.points.empty()) continue;
        const QColor colour(colours[i % colours.size()]);
        duration = std::max(duration, std::chrono::duration<double>(c.points.back().t).count());
        add_curve(position_chart_, thinned(c.points, [](const tuning::Point& p) { return double(p.real); }, p_low, p_high),
                  colour, Qt::SolidLine, 1.4);
        add_curve(position_chart_,
                  thinned(c.points, [](const tuning::Point& p) { return double(p.desired); }, p_low, p_high), colour,
                  Qt::DashLine, 1.0);
        add_curve(error_chart_,
                  thinned(c.points, [](const tuning::Point& p) { return double(p.real) - p.desired; }, e_low, e_high),
                  colour, Qt::SolidLine, 1.2);
        // The fitted model's response to the same desired positions and gains, dotted over it
        // (a suggestion's capture is that response already).
        if (const tuning::Fit* fit = bench_.fitted(); fit && !c.suggestion && c.axis == hardware::axis_of(bench_.fields().chip)) {
            const std::vector<tuning::Point> model = tuning::replay(c, fit->plant);
            add_curve(position_chart_, thinned(model, [](const tuning::Point& p) { return double(p.real); }, p_low, p_high),
                      colour, Qt::DotLine, 1.4);
            add_curve(error_chart_,
                      thinned(model, [](const tuning::Point& p) { return double(p.real) - p.desired; }, e_low, e_high),
                      colour, Qt::DotLine, 1.2);
        }
    }
    fit_axes(position_chart_, duration, p_low, p_high);
    fit_axes(error_chart_, duration, e_low, e_high);
}

void TuningForm::draw_table() {
    filling_ = true;
    const auto& captures = bench_.captures();
    table_->setRowCount(static_cast<int>(captures.size()));
    for (std::size_t i = 0; i < captures.size(); ++i) {
        const tuning::Capture& c = captures[i];
        const tuning::Figures& f = c.figures;
        const int row = static_cast<int>(i);
        auto* shown = new QTableWidgetItem;
        shown->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        shown->setCheckState(c.hidden ? Qt::Unchecked : Qt::Checked);
        shown->setBackground(QColor(colours[i % colours.size()]));
        const QStringList cells{
            QString::number(row + 1) + QStringLiteral(": ") + text(tuning::label(c)),
            text(machine::axis_word(c.axis) + ", " +
                 machine::test_words(c.kind, static_cast<hardware::Long>(c.step), c.strokes)),
            QString::number(f.peak_error),
            QString::number(f.rms_error, 'f', 1),
            QString::number(f.overshoot) + QStringLiteral(" (") + QString::number(f.overshoot_percent, 'f', 2) +
                QStringLiteral(" %)"),
            seconds(f.rise_time, "not reached"),
            seconds(f.settling_time, "not settled"),
            QString::number(f.steady_state_error, 'f', 1),
            QString::number(f.trip_margin) + QStringLiteral(" / ") + QString::number(c.limit),
            text(machine::test_end_words(c.axis, c.how, c.trip_error, c.limit)) +
                (c.read_rate > 0 ? QStringLiteral("; ") + QString::number(c.read_rate, 'f', 0) + QStringLiteral(" reads/s")
                                 : QString()),
        };
        table_->setItem(row, 0, shown);
        for (int k = 0; k < cells.size(); ++k) table_->setItem(row, k + 1, new QTableWidgetItem(cells[k]));
    }
    filling_ = false;
}

void TuningForm::keyPressEvent(QKeyEvent* event) {
    if (opens_tuning(*event)) {
        raise();
        activateWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace windows
