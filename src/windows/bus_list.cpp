#include "windows/bus_list.h"

#include <QBrush>
#include <QColor>

namespace windows {

namespace {

QString chip_text(const monitor::BusEntry& e) { return e.line.chip < 0 ? QStringLiteral("-") : QString::number(e.line.chip); }

}  // namespace

BusList::BusList(const monitor::BusLog& log, TimeText time_text, QObject* parent)
    : QAbstractTableModel(parent), log_(log), time_text_(std::move(time_text)) {}

void BusList::set_filter(Filter f) {
    filter_ = f;
    rebuild();
}

void BusList::set_search(const QString& text) {
    search_ = text.trimmed();
    rebuild();
}

bool BusList::passes(const monitor::BusEntry& e) const {
    bool chip = true;
    switch (filter_) {
        case Filter::All: break;
        case Filter::Chip0: chip = e.line.chip == 0; break;
        case Filter::Chip1: chip = e.line.chip == 1; break;
        case Filter::Outputs: chip = e.line.chip < 0; break;
    }
    if (!chip || search_.isEmpty()) return chip;
    return search_ == chip_text(e) ||
           QString::fromStdString(monitor::entry_text(e)).contains(search_, Qt::CaseInsensitive);
}

void BusList::rebuild() {
    beginResetModel();
    rows_.clear();
    next_ = log_.dropped();
    seen_ = ~std::uint64_t{0};
    endResetModel();
    refresh();
}

bool BusList::refresh() {
    if (log_.changes() == seen_) return false;
    seen_ = log_.changes();
    // Dropped from the front: taken out a good many at a time, since every removal makes
    // the view paint all it shows (until then they show empty, far above the newest).
    std::size_t gone = 0;
    while (gone < rows_.size() && rows_[gone] < log_.dropped()) ++gone;
    if (gone > 0 && (gone >= removal_batch || gone == rows_.size())) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        rows_.erase(rows_.begin(), rows_.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    // The last entry looked at may have counted a repeat since.
    if (!rows_.empty() && rows_.back() + 1 == next_) {
        const int last = static_cast<int>(rows_.size()) - 1;
        emit dataChanged(index(last, 2), index(last, 2));
    }
    next_ = std::max(next_, log_.dropped());
    std::vector<std::uint64_t> added;
    for (const std::uint64_t end = log_.dropped() + log_.entries().size(); next_ < end; ++next_)
        if (passes(*log_.entry(next_))) added.push_back(next_);
    if (!added.empty()) {
        const int first = static_cast<int>(rows_.size());
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        rows_.insert(rows_.end(), added.begin(), added.end());
        endInsertRows();
    }
    return true;
}

QString BusList::line_of(const monitor::BusEntry& e) const {
    return QString::fromStdString(time_text_(e.time)) + QStringLiteral("  ") + chip_text(e) + QStringLiteral("  ") +
           QString::fromStdString(monitor::entry_text(e));
}

QString BusList::row_text(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return {};
    const monitor::BusEntry* e = log_.entry(rows_[static_cast<std::size_t>(row)]);
    return e ? line_of(*e) : QString();
}

QString BusList::all_text() const {
    QString text;
    for (const monitor::BusEntry& e : log_.entries()) text += line_of(e) + QLatin1Char('\n');
    return text;
}

// Cells of a table have no children, so a valid parent gives zero.
int BusList::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
int BusList::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant BusList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    // An entry the log has dropped since the last refresh shows empty until the next.
    const monitor::BusEntry* found = log_.entry(rows_[static_cast<std::size_t>(index.row())]);
    if (!found) return {};
    const monitor::BusEntry& e = *found;
    if (role == Qt::ForegroundRole && e.timed_out) return QBrush(QColor(200, 0, 0));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0: return QString::fromStdString(time_text_(e.time));
        case 1: return chip_text(e);
        default: return QString::fromStdString(monitor::entry_text(e));
    }
}

QVariant BusList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const names[] = {"time", "chip", "what"};
    return QString::fromLatin1(names[section]);
}

}  // namespace windows
