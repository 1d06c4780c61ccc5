#include "windows/history_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "history/csv.h"
#include "history/words.h"
#include "windows/history_models.h"

namespace windows {

namespace {

enum Tab { Runs_Tab, Days_Tab, Weeks_Tab, Counters_Tab };

constexpr std::chrono::milliseconds flush_limit{200};

QTableView* table_view(QAbstractItemModel* model, const char* name) {
    auto* view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return view;
}

QDateEdit* date_edit(const char* name) {
    auto* edit = new QDateEdit;
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat("yyyy-MM-dd");
    // The earliest date stands for "no limit".
    edit->setMinimumDate(QDate(1999, 12, 31));
    edit->setSpecialValueText("any");
    edit->setDate(edit->minimumDate());
    return edit;
}

// Local midnight of `d`, in ms since 1970.
history::Ms midnight(QDate d) { return d.startOfDay().toMSecsSinceEpoch(); }

}  // namespace

HistoryForm::HistoryForm(std::string path, history::Writer* writer, ServiceDone service_done, QWidget* parent)
    : QWidget(parent), path_(std::move(path)), writer_(writer), service_done_(std::move(service_done)) {
    setObjectName(QString::fromUtf8(history_window_name.data(), static_cast<qsizetype>(history_window_name.size())));
    setWindowTitle("History");

    from_ = date_edit("From");
    to_ = date_edit("To");
    axis_ = new QComboBox;
    axis_->setObjectName("Axis");
    axis_->addItem("all axes", QString());
    for (const machine::Axis a : {machine::Axis::Main, machine::Axis::Polish}) {
        const QString code = QString::fromUtf8(history::axis_code(a).data());
        axis_->addItem(code, code);
    }
    recipe_ = new QComboBox;
    recipe_->setObjectName("Recipe");
    reason_ = new QComboBox;
    reason_->setObjectName("Ending");
    auto* filters = new QHBoxLayout;
    for (auto [label, widget] : {std::pair<const char*, QWidget*>{"From", from_}, {"to", to_}, {"Axis", axis_},
                                 {"Recipe", recipe_}, {"Ending", reason_}}) {
        filters->addWidget(new QLabel(label));
        filters->addWidget(widget);
    }
    filters->addStretch();
    auto* refresh_button = new QPushButton("&Refresh");
    refresh_button->setObjectName("Refresh");
    filters->addWidget(refresh_button);

    runs_ = new RunsModel(this);
    days_ = new TextModel(this);
    weeks_ = new TextModel(this);
    counters_ = new TextModel(this);
    tabs_ = new QTabWidget;
    tabs_->setObjectName("Views");
    tabs_->addTab(table_view(runs_, "Runs"), "Runs");
    tabs_->addTab(table_view(days_, "Days"), "Per day");
    tabs_->addTab(table_view(weeks_, "Weeks"), "Per week");
    auto* counters_page = new QWidget;
    auto* counters_layout = new QVBoxLayout(counters_page);
    counters_layout->addWidget(table_view(counters_, "Counters"));
    auto* service_row = new QHBoxLayout;
    service_ = new QComboBox;
    service_->setObjectName("Service_Name");
    service_->setEditable(true);
    service_->setMinimumWidth(240);
    service_->lineEdit()->setPlaceholderText("what was serviced, e.g. guides");
    auto* service_button = new QPushButton("Service &done");
    service_button->setObjectName("Service_Done");
    service_row->addWidget(new QLabel("Service"));
    service_row->addWidget(service_);
    service_row->addWidget(service_button);
    service_row->addStretch();
    counters_layout->addLayout(service_row);
    tabs_->addTab(counters_page, "Counters");

    auto* bottom = new QHBoxLayout;
    message_ = new QLabel;
    message_->setObjectName("Message");
    auto* export_button = new QPushButton("&Export CSV...");
    export_button->setObjectName("Export");
    bottom->addWidget(message_, 1);
    bottom->addWidget(export_button);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(tabs_, 1);
    layout->addLayout(bottom);
    resize(1100, 640);

    for (QDateEdit* d : {from_, to_}) connect(d, &QDateEdit::dateChanged, this, &HistoryForm::refresh);
    for (QComboBox* c : {axis_, recipe_, reason_})
        connect(c, qOverload<int>(&QComboBox::activated), this, &HistoryForm::refresh);
    connect(tabs_, &QTabWidget::currentChanged, this, &HistoryForm::refresh);
    connect(refresh_button, &QPushButton::clicked, this, [this] {
        fill_choices();
        refresh();
    });
    connect(export_button, &QPushButton::clicked, this, &HistoryForm::ask_export);
    connect(service_button, &QPushButton::clicked, this, &HistoryForm::ask_service);
    open_reader();
    fill_choices();
    refresh();
}

HistoryForm::~HistoryForm() = default;

QString HistoryForm::message() const { return message_->text(); }

void HistoryForm::open_reader() {
    if (reader_) return;
    if (path_.empty()) {
        message_->setText("No history file: neither XDG_STATE_HOME nor HOME names a folder.");
        return;
    }
    if (writer_) writer_->flush(flush_limit);  // the file made, the first time
    try {
        reader_ = std::make_unique<history::Reader>(path_);
    } catch (const std::exception& e) {
        message_->setText(QString::fromStdString("The history " + path_ + " cannot be read: " + e.what()));
    }
}

// The recipes and endings the file holds, keeping what is chosen.
void HistoryForm::fill_choices() {
    open_reader();
    const auto refill = [](QComboBox* box, const char* all, const std::vector<std::string>& codes, auto label) {
        const QString chosen = box->currentData().toString();
        box->clear();
        box->addItem(all, QString());
        for (const std::string& c : codes)
            box->addItem(QString::fromStdString(std::string(label(c))), QString::fromStdString(c));
        box->setCurrentIndex(std::max(0, box->findData(chosen)));
    };
    std::vector<std::string> recipes, reasons, services;
    try {
        if (reader_) {
            recipes = reader_->recipes();
            reasons = reader_->reasons();
            for (const history::ServiceMark& m : reader_->services()) services.push_back(m.name);
        }
    } catch (const std::exception&) {
        // Shown by refresh().
    }
    refill(recipe_, "all recipes", recipes, [](const std::string& c) { return c; });
    refill(reason_, "all endings", reasons, [](const std::string& c) { return history::reason_label(c); });
    const QString typed = service_->currentText();
    service_->clear();
    for (const std::string& s : services) service_->addItem(QString::fromStdString(s));
    service_->setCurrentText(typed);
}

history::RunFilter HistoryForm::filter() const {
    history::RunFilter f;
    if (from_->date() != from_->minimumDate()) f.from = midnight(from_->date());
    if (to_->date() != to_->minimumDate()) f.to = midnight(to_->date().addDays(1));
    f.axis = axis_->currentData().toString().toStdString();
    f.recipe = recipe_->currentData().toString().toStdString();
    f.reason = reason_->currentData().toString().toStdString();
    return f;
}

void HistoryForm::refresh() {
    // What the session has told the writer shows too, unless the disk holds it up: the
    // window never keeps the machine waiting long.
    if (writer_) writer_->flush(flush_limit);
    open_reader();
    if (!reader_) return;
    try {
        const history::RunFilter f = filter();
        switch (tabs_->currentIndex()) {
        case Runs_Tab: runs_->show(reader_.get(), f); break;
        case Days_Tab: days_->show(history::totals_table(reader_->totals(history::Period::Day, f), history::Period::Day)); break;
        case Weeks_Tab:
            weeks_->show(history::totals_table(reader_->totals(history::Period::Week, f), history::Period::Week));
            break;
        default: counters_->show(history::counters_table(reader_->counters(), reader_->services())); break;
        }
        message_->setText(writer_ && writer_->off() ? "The history is off: this session is not being recorded."
                                                    : QString::number(runs_->rowCount()) +
                                                          (runs_->rowCount() == 1 ? " run" : " runs"));
    } catch (const std::exception& e) {
        message_->setText(QString::fromStdString("The history " + path_ + " cannot be read: " + e.what()));
    }
}

history::Table HistoryForm::current_table() {
    refresh();
    switch (tabs_->currentIndex()) {
    case Runs_Tab: {
        history::Table t{history::run_header(), {}};
        if (reader_)
            for (const history::RunRow& r : reader_->runs(filter(), 0, reader_->count(filter())))
                t.rows.push_back(history::run_cells(r, history::local_time));
        return t;
    }
    case Days_Tab: return days_->table();
    case Weeks_Tab: return weeks_->table();
    default: return counters_->table();
    }
}

std::string HistoryForm::export_to(const std::string& file) {
    try {
        return history::save_csv(file, current_table());
    } catch (const std::exception& e) {
        return "cannot export: " + std::string(e.what());
    }
}

void HistoryForm::ask_export() {
    const QString file = QFileDialog::getSaveFileName(this, "Export CSV", QString(), "CSV files (*.csv)");
    if (file.isEmpty()) return;
    const std::string error = export_to(file.toStdString());
    message_->setText(error.empty() ? "Exported to " + file : QString::fromStdString(error));
}

void HistoryForm::mark_service(const std::string& name) {
    if (name.empty() || !service_done_) return;
    service_done_(name);
    fill_choices();
    refresh();
}

// A mark starts its counters from zero again: asked once more before it is made.
void HistoryForm::ask_service() {
    const QString name = service_->currentText().trimmed();
    if (name.isEmpty()) {
        message_->setText("Name what was serviced first.");
        return;
    }
    if (QMessageBox::question(this, "Service done",
                              "Record that " + name + " was serviced now? Its counters start again from zero.") !=
        QMessageBox::Yes)
        return;
    mark_service(name.toStdString());
}

}  // namespace windows
