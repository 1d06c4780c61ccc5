#include "windows/monitor_form.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "machine/events/describe.h"
#include "monitor/export.h"
#include "windows/bus_list.h"
#include "windows/machine_drawing.h"
#include "windows/tuning_key.h"
#include "windows/text_panel.h"

namespace windows {

using namespace std::chrono_literals;

namespace {

const std::array<const char*, monitor::axis_count> axis_words{"main", "polish"};
const std::array<const char*, monitor::axis_count> axis_titles{"Main axis (chip 0)", "Polish axis (chip 1)"};
constexpr std::array<Duration, 4> window_spans{10s, 1min, 10min, 1h};
// The whole run's span grows in clock steps, about an eighth of the run at a time, so
// that the plots are drawn whole again only that often.
constexpr int whole_run_steps = 8;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

QPushButton* button(const QString& text, const QString& name) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

// A label given its own text again would lay out the window again.
void set_text(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

bool write_file(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace

MonitorForm::MonitorForm(monitor::Monitor& m, const ClockFace& clock, QWidget* parent)
    : QWidget(parent), monitor_(m), clock_(clock) {
    setObjectName(QString::fromLatin1(monitor::window_name.data(), static_cast<qsizetype>(monitor::window_name.size())));
    setWindowTitle(QStringLiteral("Machine monitor"));
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* content = new QWidget;
    auto* plots = new QVBoxLayout;
    plots->addWidget(build_top());
    for (std::size_t i = 0; i < monitor::axis_count; ++i) plots->addWidget(build_axis(i), 1);
    auto* columns = new QHBoxLayout(content);
    columns->setContentsMargins(6, 6, 6, 6);
    columns->addLayout(plots, 3);
    columns->addWidget(build_side(), 2);
    // Below this the window scrolls rather than squeezing the plots past reading.
    content->setMinimumSize(960, 600);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("Monitor_Scroll"));
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // As large as it was designed, no larger than the screen's free area leaves for it and its frame.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    resize(std::min(1280, free.width() - 16), std::min(860, free.height() - 48));
    auto* raise_me = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(raise_me, &QShortcut::activated, this, [this] {
        raise();
        activateWindow();
    });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Redraw_Timer"));
    // A coarse timer may fire up to 5 % early: more than ten redraws a second.
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(redraw_interval_ms);
    // The bus list takes in what came on every third redraw: as readable, and a third of
    // its painting (at 80 lines a second it shows more new rows than it has room for).
    connect(timer_, &QTimer::timeout, this, [this] { redraw(redraws_ % bus_redraws == 0); });
    timer_->start();
    refresh();
}

// The widgets, the timer and the bus list have Qt parents, which delete them.
MonitorForm::~MonitorForm() = default;

QWidget* MonitorForm::build_top() {
    auto* top = new QWidget;
    auto* row = new QHBoxLayout(top);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Time window:")));
    window_choice_ = new QComboBox;
    window_choice_->setObjectName(QStringLiteral("Window_Choice"));
    for (const char* name : window_names) window_choice_->addItem(QString::fromLatin1(name));
    window_choice_->setCurrentIndex(1);
    connect(window_choice_, &QComboBox::currentIndexChanged, this, [this](int) {
        zoomed_.reset();
        refresh();
    });
    row->addWidget(window_choice_);
    pause_ = button(QStringLiteral("Pause"), QStringLiteral("Pause_Plots"));
    pause_->setCheckable(true);
    connect(pause_, &QPushButton::toggled, this, [this](bool on) {
        pause_->setText(on ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        if (on) end_ = view_.from() + view_.column * plots_[0].error->columns();
        else end_.reset();
        refresh();
    });
    row->addWidget(pause_);
    row->addWidget(new QLabel(QStringLiteral("Error scale:")));
    scale_choice_ = new QComboBox;
    scale_choice_->setObjectName(QStringLiteral("Error_Scale"));
    scale_choice_->addItems({QStringLiteral("fit"), QStringLiteral("limits")});
    connect(scale_choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (const AxisPlots& p : plots_) p.error->set_scale(index == 0 ? Plot::Scale::Fit : Plot::Scale::Limits);
        refresh();
    });
    row->addWidget(scale_choice_);
    auto* export_button = button(QStringLiteral("Export..."), QStringLiteral("Export"));
    connect(export_button, &QPushButton::clicked, this, &MonitorForm::ask_export);
    row->addWidget(export_button);
    span_words_ = new QLabel;
    span_words_->setObjectName(QStringLiteral("Span_Words"));
    span_words_->setAutoFillBackground(true);
    row->addWidget(span_words_, 1);
    return top;
}

QWidget* MonitorForm::build_axis(std::size_t i) {
    const QString word = QString::fromLatin1(axis_words[i]);
    const monitor::AxisSignals& s = monitor_.axis(i);
    auto* box = new QGroupBox(QString::fromLatin1(axis_titles[i]));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    AxisPlots& p = plots_[i];
    p.error = new Plot(QStringLiteral("counts"), {{QStringLiteral("error"), s.error(), QPen(QColor(200, 30, 30), 1)}},
                       monitor::error_limit(i));
    p.error->setObjectName(word + QStringLiteral("_error"));
    // The real position wide underneath, the desired one thin on top: where they part shows.
    p.position = new Plot(QStringLiteral("counts"),
                          {{QStringLiteral("real"), s.real(), QPen(QColor(240, 150, 0), 3, Qt::SolidLine, Qt::FlatCap)},
                           {QStringLiteral("desired"), s.desired(), QPen(QColor(30, 60, 200), 1)}},
                          std::nullopt);
    p.position->setObjectName(word + QStringLiteral("_position"));
    for (Plot* plot : {p.error, p.position}) {
        layout->addWidget(plot, 1);
        connect(plot, &Plot::zoom_asked, this, &MonitorForm::zoom);
        connect(plot, &Plot::pan_asked, this, &MonitorForm::pan);
    }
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
    progress_words_ = new TextPanel(3);
    progress_words_->setObjectName(QStringLiteral("Run_Words"));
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
    bus_filter_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (const char* name : {"all", "chip 0", "chip 1", "outputs and reset"}) bus_filter_->addItem(QString::fromLatin1(name));
    bus_top->addWidget(bus_filter_);
    bus_top->addWidget(new QLabel(QStringLiteral("Find:")));
    bus_search_ = new QLineEdit;
    bus_search_->setObjectName(QStringLiteral("Bus_Search"));
    bus_search_->setPlaceholderText(QStringLiteral("mnemonic, chip or words"));
    bus_search_->setClearButtonEnabled(true);
    bus_top->addWidget(bus_search_, 1);
    bus_layout->addLayout(bus_top);
    auto* bus_actions = new QHBoxLayout;
    bus_pause_ = new QCheckBox(QStringLiteral("Pause"));
    bus_pause_->setObjectName(QStringLiteral("Bus_Pause"));
    bus_actions->addWidget(bus_pause_);
    bus_actions->addStretch();
    auto* copy = button(QStringLiteral("Copy"), QStringLiteral("Bus_Copy"));
    auto* save = button(QStringLiteral("Save..."), QStringLiteral("Bus_Save"));
    bus_actions->addWidget(copy);
    bus_actions->addWidget(save);
    bus_layout->addLayout(bus_actions);
    bus_list_ = new BusList(monitor_.bus_log(), [this](Duration t) { return clock_.time_of_day(t); }, this);
    bus_view_ = new QTableView;
    bus_view_->setObjectName(QStringLiteral("Bus_List"));
    bus_view_->setModel(bus_list_);
    bus_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    bus_view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    bus_view_->verticalHeader()->hide();
    bus_view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    bus_view_->verticalHeader()->setDefaultSectionSize(18);
    bus_view_->horizontalHeader()->setStretchLastSection(true);
    bus_view_->setWordWrap(false);
    bus_view_->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 8));
    const QFontMetrics mono(bus_view_->font());
    bus_view_->setColumnWidth(0, mono.horizontalAdvance(QStringLiteral("00:00:00.000")) + 12);
    bus_view_->setColumnWidth(1, mono.horizontalAdvance(QStringLiteral("chip")) + 12);
    bus_layout->addWidget(bus_view_, 1);
    layout->addWidget(bus, 1);

    auto* copy_action = new QAction(bus_view_);
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setShortcutContext(Qt::WidgetShortcut);
    bus_view_->addAction(copy_action);
    connect(copy_action, &QAction::triggered, this, &MonitorForm::copy_bus_rows);
    connect(copy, &QPushButton::clicked, this, &MonitorForm::copy_bus_rows);
    connect(save, &QPushButton::clicked, this, &MonitorForm::ask_save_bus_list);
    connect(bus_filter_, &QComboBox::currentIndexChanged, this, [this](int index) {
        bus_list_->set_filter(static_cast<BusList::Filter>(index));
        bus_view_->scrollToBottom();
    });
    connect(bus_search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        bus_list_->set_search(text);
        bus_view_->scrollToBottom();
    });
    connect(bus_pause_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) refresh();
    });
    return side;
}

void MonitorForm::set_window(int index) {
    zoomed_.reset();
    window_choice_->setCurrentIndex(index);
    refresh();
}
void MonitorForm::set_paused(bool paused) { pause_->setChecked(paused); }
void MonitorForm::set_error_scale(Plot::Scale s) { scale_choice_->setCurrentIndex(s == Plot::Scale::Fit ? 0 : 1); }
void MonitorForm::set_bus_search(const QString& text) { bus_search_->setText(text); }

Duration MonitorForm::span() const {
    if (zoomed_) return *zoomed_;
    const auto choice = static_cast<std::size_t>(window_choice_->currentIndex());
    if (choice < window_spans.size()) return window_spans[choice];
    const Duration run = std::max(Duration{1s}, monitor_.now() - std::min(monitor_.run_start(), monitor_.now()));
    const Duration step = monitor::time_step(run, whole_run_steps);
    return (run / step + 1) * step;
}

TimeView MonitorForm::wanted_view() const {
    const auto width = static_cast<std::int64_t>(plots_[0].error->columns());
    TimeView v;
    v.zero = clock_.start();
    v.column = std::max(Duration{1}, span() / width);
    const bool whole = !zoomed_ && window_choice_->currentIndex() >= static_cast<int>(window_spans.size());
    if (whole && !end_) {
        v.first = floor_div(std::min(monitor_.run_start(), monitor_.now()).count(), v.column.count());
    } else {
        // Live, the column that holds the newest time is the last one; paused, the view ends where it ended.
        const Duration right = end_.value_or((monitor_.now() / v.column + 1) * v.column);
        v.first = -floor_div(-right.count(), v.column.count()) - width;
    }
    v.first = std::max(v.first, floor_div(v.zero.count(), v.column.count()));
    return v;
}

void MonitorForm::zoom(double factor, Duration at) {
    const int width = plots_[0].error->columns();
    const Duration from = view_.from(), shown = view_.column * width;
    // No finer than a quarter of the history's finest buckets there (each then a bar four
    // columns from the next), no wider than the session so far.
    const Duration finest = monitor_.axis(0).error().resolution(from, Duration{1}) * width / 4;
    const Duration widest = std::max(Duration{10s}, monitor_.now() - clock_.start());
    const Duration wanted = std::clamp(Duration{static_cast<Duration::rep>(static_cast<double>(shown.count()) * factor)},
                                       std::min(finest, widest), widest);
    zoomed_ = wanted;
    if (pause_->isChecked()) {
        const auto left = at - Duration{static_cast<Duration::rep>(static_cast<double>((at - from).count()) *
                                                                    static_cast<double>(wanted.count()) /
                                                                    static_cast<double>(shown.count()))};
        end_ = std::min(left + wanted, monitor_.now());
    }
    refresh();
}

void MonitorForm::pan(Duration by) {
    if (!pause_->isChecked()) set_paused(true);
    const Duration shown = view_.column * plots_[0].error->columns();
    end_ = std::clamp(*end_ + by, std::min(clock_.start() + shown, monitor_.now()), monitor_.now());
    refresh();
}

void MonitorForm::refresh() { redraw(true); }

void MonitorForm::redraw(bool with_bus) {
    ++redraws_;
    monitor_.catch_up();
    draw_plots();
    draw_progress();
    drawing_->show_picture(monitor_.picture());
    if (with_bus) draw_bus();
}

void MonitorForm::draw_plots() {
    const TimeView v = wanted_view();
    // Paused plots keep what they show while the data goes on.
    if (drawn_ && pause_->isChecked() && v == view_) return;
    view_ = v;
    drawn_ = true;
    const int width = plots_[0].error->columns();
    const Duration from = v.from(), to = from + v.column * width;
    set_text(span_words_, QStringLiteral("%1 shown%2")
                             .arg(QString::fromStdString(monitor::clock_text(to - from, monitor::time_step(to - from, 8))),
                                  pause_->isChecked() ? QStringLiteral(", paused (drag or wheel to look around)")
                                                      : QStringLiteral(" (wheel: zoom, drag: look back)")));
    const auto& runs = monitor_.runs();
    for (std::size_t i = 0; i < monitor::axis_count; ++i) {
        const AxisPlots& p = plots_[i];
        const machine::Axis axis = i == 0 ? machine::Axis::Main : machine::Axis::Polish;
        std::vector<Mark> marks;
        for (const monitor::RunSpan& r : runs.runs()) {
            if (r.axis != axis) continue;
            if (r.start >= from && r.start < to) marks.push_back({r.start, QStringLiteral("run start")});
            if (r.end && *r.end >= from && *r.end < to) marks.push_back({*r.end, QStringLiteral("run end")});
        }
        for (Plot* plot : {p.error, p.position}) {
            plot->show_view(v);
            plot->set_marks(marks);
        }

        const monitor::Signal error = monitor_.axis(i).error();
        QString header = QStringLiteral("following error");
        if (const auto range = p.error->drawn_range()) {
            const std::int64_t peak = std::llabs(range->first) > std::llabs(range->second) ? range->first : range->second;
            header += QStringLiteral(": peak %1").arg(peak);
            if (const auto rms = error.rms(from, to)) header += QStringLiteral(", RMS %1").arg(std::lround(*rms));
            header += QStringLiteral(" over the visible span");
        }
        // Each stroke of the main run wide enough to see gets its own peak.
        std::vector<Band> bands;
        if (axis == machine::Axis::Main) {
            const auto& strokes = runs.strokes();
            const auto first = std::partition_point(strokes.begin(), strokes.end(),
                                                    [&](const monitor::Stroke& s) { return s.end <= from; });
            for (auto s = first; s != strokes.end() && s->start < to; ++s) {
                if (s->end - s->start < v.column * 4) continue;
                if (const auto peak = stroke_peak(*s))
                    bands.push_back({s->start, s->end, *peak, QStringLiteral("stroke %1: peak %2").arg(s->count).arg(*peak)});
            }
            if (!bands.empty()) header += QStringLiteral("; ") + bands.back().text;
        }
        p.error->set_bands(std::move(bands));
        p.error->set_header(header);
        p.position->set_header(QStringLiteral("position"));
    }
}

// Taken once, while the finest history still holds the stroke, so that it stays the same
// as the history coarsens.
std::optional<std::int64_t> MonitorForm::stroke_peak(const monitor::Stroke& s) {
    if (const auto found = stroke_peaks_.find(s.start); found != stroke_peaks_.end()) return found->second;
    const monitor::Signal error = monitor_.axis(0).error();
    if (!error.last() || *error.last() < s.end) return std::nullopt;
    const auto peak = error.peak(s.start, s.end);
    if (!peak) return std::nullopt;
    if (stroke_peaks_.size() >= monitor::Runs::capacity) stroke_peaks_.erase(stroke_peaks_.begin());
    stroke_peaks_.emplace(s.start, *peak);
    return peak;
}

void MonitorForm::draw_progress() {
    const auto p = monitor_.run_progress();
    if (p) last_progress_ = p;
    // After a run the bar keeps where it ended.
    const auto shown = p ? p : last_progress_;
    progress_->setValue(shown ? static_cast<int>(shown->fraction() * 1000) : 0);
    progress_->setFormat(!shown ? QStringLiteral("no run")
                         : p    ? QStringLiteral("%1 of %2 strokes").arg(shown->done).arg(shown->total)
                                : QStringLiteral("ended: %1 of %2 strokes").arg(shown->done).arg(shown->total));
    QString words = QString::fromStdString(monitor_.run_words());
    if (p) words += QStringLiteral("\nelapsed %1").arg(QString::fromStdString(machine::duration_words(p->elapsed)));
    progress_words_->set_text(words.isEmpty() ? QStringLiteral("No main run yet.") : words);
}

void MonitorForm::draw_bus() {
    if (bus_pause_->isChecked()) return;
    // The list follows the newest entries only while it is scrolled to the bottom.
    const QScrollBar* bar = bus_view_->verticalScrollBar();
    const bool following = bar->value() == bar->maximum();
    if (bus_list_->refresh() && following) bus_view_->scrollToBottom();
}

const Plot* MonitorForm::plot(const QString& name) const {
    for (const AxisPlots& p : plots_)
        for (const Plot* plot : {p.error, p.position})
            if (plot->objectName() == name) return plot;
    return nullptr;
}

QString MonitorForm::progress_text() const { return progress_words_->text(); }
QString MonitorForm::progress_format() const { return progress_->format(); }
int MonitorForm::progress_value() const { return progress_->value(); }

QString MonitorForm::selected_bus_text() const {
    QModelIndexList rows = bus_view_->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QString text;
    for (const QModelIndex& r : rows) text += bus_list_->row_text(r.row()) + QLatin1Char('\n');
    return text;
}

void MonitorForm::copy_bus_rows() {
    const QString text = selected_bus_text();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool MonitorForm::export_to(const QString& csv_path, QString& error) {
    std::vector<monitor::NamedSignal> named;
    for (std::size_t i = 0; i < monitor::axis_count; ++i) {
        const std::string word = axis_words[i];
        const monitor::AxisSignals& s = monitor_.axis(i);
        named.push_back({word + "_error", s.error()});
        named.push_back({word + "_desired", s.desired()});
        named.push_back({word + "_real", s.real()});
    }
    const Duration from = view_.from();
    const monitor::ExportSpan span{from, std::min(from + view_.column * plots_[0].error->columns(), monitor_.now() + Duration{1}),
                                   view_.column, clock_.start(), [this](Duration t) { return clock_.time_of_day(t); }};
    const std::string csv = monitor::csv(named, span);
    if (!write_file(csv_path, QByteArray::fromStdString(csv), error)) return false;
    const QFileInfo info(csv_path);
    const QString png = info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
    QByteArray picture;
    QBuffer buffer(&picture);
    grab().save(&buffer, "PNG");
    return write_file(png, picture, error);
}

bool MonitorForm::save_bus_list(const QString& path, QString& error) {
    return write_file(path, bus_list_->all_text().toUtf8(), error);
}

void MonitorForm::ask_export() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export the visible span"),
                                                      QStringLiteral("monitor.csv"), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    if (QString error; !export_to(path, error)) QMessageBox::warning(this, QStringLiteral("Export"), error);
}

void MonitorForm::ask_save_bus_list() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the bus list"), QStringLiteral("bus.txt"),
                                                      QStringLiteral("Text (*.txt)"));
    if (path.isEmpty()) return;
    if (QString error; !save_bus_list(path, error)) QMessageBox::warning(this, QStringLiteral("Save"), error);
}

void MonitorForm::keyPressEvent(QKeyEvent* event) {
    if (opens_tuning(*event) && open_tuning_) {
        open_tuning_();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace windows
