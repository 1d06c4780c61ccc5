/*
 * Shows the bus log to Qt views without copying its entries: the model holds entry numbers and
 * looks each entry up when a cell is asked for. A refresh compares the log's change counter with
 * the one last seen and, if it differs, rebuilds the numbers that pass the filter. The log is held
 * by reference and must outlive the model.
 */
#include "windows/bus_list.h"

#include <QBrush>
#include <QColor>

namespace windows {

BusList::BusList(const monitor::BusLog& log, QObject* parent) : QAbstractTableModel(parent), log_(log) {}

void BusList::set_filter(Filter f) {
    filter_ = f;
    // Forgets the counter seen, so that refresh() rebuilds the rows under the new filter even when
    // the log has not changed.
    seen_ = ~std::uint64_t{0};
    refresh();
}

bool BusList::passes(const monitor::BusEntry& e) const {
    switch (filter_) {
        case Filter::All: return true;
        case Filter::Chip0: return e.line.chip == 0;
        case Filter::Chip1: return e.line.chip == 1;
        case Filter::Outputs: return e.line.chip < 0;
    }
    return true;
}

bool BusList::refresh() {
    if (log_.changes() == seen_) return false;
    seen_ = log_.changes();
    beginResetModel();
    rows_.clear();
    // Numbering starts after the dropped entries and counts filtered ones too: with 100 dropped
    // and three held, the second failing the filter, rows_ becomes 100, 102.
    std::uint64_t n = log_.dropped();
    for (const monitor::BusEntry& e : log_.entries()) {
        if (passes(e)) rows_.push_back(n);
        ++n;
    }
    endResetModel();
    return true;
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
        case 0: return QString::fromStdString(monitor::time_text(e.time));
        case 1: return e.line.chip < 0 ? QStringLiteral("-") : QString::number(e.line.chip);
        default: return QString::fromStdString(monitor::entry_text(e));
    }
}

QVariant BusList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    static const char* const names[] = {"time", "chip", "what"};
    return QString::fromLatin1(names[section]);
}

}  // namespace windows
