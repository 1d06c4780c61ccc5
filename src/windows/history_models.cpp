#include "windows/history_models.h"

namespace windows {

namespace {

constexpr std::size_t pages_kept = 16;

QVariant header(const std::vector<std::string>& names, int section, Qt::Orientation o, int role) {
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= static_cast<int>(names.size()))
        return {};
    return QString::fromStdString(names[static_cast<std::size_t>(section)]);
}

QVariant cell(const std::vector<std::string>& row, int column) {
    if (column < 0 || column >= static_cast<int>(row.size())) return {};
    return QString::fromStdString(row[static_cast<std::size_t>(column)]);
}

}  // namespace

RunsModel::RunsModel(QObject* parent) : QAbstractTableModel(parent), header_(history::run_header()) {}

void RunsModel::show(history::Reader* reader, const history::RunFilter& filter) {
    beginResetModel();
    reader_ = reader;
    filter_ = filter;
    pages_.clear();
    count_ = reader_ ? static_cast<int>(reader_->count(filter_)) : 0;
    endResetModel();
}

int RunsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }
int RunsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

const std::vector<std::string>& RunsModel::row(int r) const {
    static const std::vector<std::string> none;
    const std::int64_t page = r / page_size;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        if (pages_.size() >= pages_kept) pages_.clear();
        std::vector<std::vector<std::string>> rows;
        try {
            for (const history::RunRow& run : reader_->runs(filter_, page * page_size, page_size))
                rows.push_back(history::run_cells(run, history::screen_time));
        } catch (const std::exception&) {
            // The file went away or is busy: the rows stay empty until the view is refreshed.
        }
        it = pages_.emplace(page, std::move(rows)).first;
    }
    const std::size_t at = static_cast<std::size_t>(r % page_size);
    return at < it->second.size() ? it->second[at] : none;
}

QVariant RunsModel::data(const QModelIndex& index, int role) const {
    if (!reader_ || !index.isValid() || role != Qt::DisplayRole) return {};
    return cell(row(index.row()), index.column());
}

QVariant RunsModel::headerData(int section, Qt::Orientation o, int role) const {
    return header(header_, section, o, role);
}

void TextModel::show(history::Table t) {
    beginResetModel();
    table_ = std::move(t);
    endResetModel();
}

int TextModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
}
int TextModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(table_.header.size());
}

QVariant TextModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    return cell(table_.rows[static_cast<std::size_t>(index.row())], index.column());
}

QVariant TextModel::headerData(int section, Qt::Orientation o, int role) const {
    return header(table_.header, section, o, role);
}

}  // namespace windows
