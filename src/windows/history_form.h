#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "history/reader.h"
#include "history/table.h"
#include "history/writer.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QTabWidget;
class QTableView;

namespace windows {

class RunsModel;
class TextModel;

inline constexpr std::string_view history_window_name = "History_form";

// The History window: the runs (newest first, filtered by dates, axis, recipe and
// ending), totals per day and per week, the counters with their service marks, and
// any of these exported as CSV. It reads the file itself and writes nothing but the
// service marks, which go through the session's writer.
class HistoryForm final : public QWidget {
    Q_OBJECT

public:
    using ServiceDone = std::function<void(const std::string& name)>;
    // `writer`: the session's, if it keeps one (what it holds is written out before
    // each reading); `path`: the file read.
    HistoryForm(std::string path, history::Writer* writer, ServiceDone service_done, QWidget* parent = nullptr);
    ~HistoryForm() override;

    // Reads the file again for the view in front.
    Q_INVOKABLE void refresh();
    // The table of the view in front, as exported.
    history::Table current_table();
    // Writes the view in front to `file`; empty, or what went wrong.
    std::string export_to(const std::string& file);
    // Records a service mark of that name now.
    void mark_service(const std::string& name);

    QTabWidget* tabs() const { return tabs_; }
    const RunsModel* runs() const { return runs_; }
    QString message() const;

private:
    history::RunFilter filter() const;
    void open_reader();
    void fill_choices();
    void ask_export();
    void ask_service();

    std::string path_;
    history::Writer* writer_;
    ServiceDone service_done_;
    std::unique_ptr<history::Reader> reader_;
    QDateEdit* from_;
    QDateEdit* to_;
    QComboBox* axis_;
    QComboBox* recipe_;
    QComboBox* reason_;
    QTabWidget* tabs_;
    RunsModel* runs_;
    TextModel* days_;
    TextModel* weeks_;
    TextModel* counters_;
    QComboBox* service_;
    QLabel* message_;
};

}  // namespace windows
