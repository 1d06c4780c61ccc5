#pragma once
// The History window's tables as Qt models. The runs' model reads only the pages
// the view asks for, so a history of 100,000 runs opens as fast as a short one.
#include <QAbstractTableModel>
#include <map>
#include <vector>

#include "history/reader.h"
#include "history/table.h"

namespace windows {

class RunsModel final : public QAbstractTableModel {
public:
    static constexpr std::int64_t page_size = 200;
    explicit RunsModel(QObject* parent = nullptr);

    // Shows the runs `filter` selects from `reader` (null: none).
    void show(history::Reader* reader, const history::RunFilter& filter);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    const std::vector<std::string>& row(int r) const;

    history::Reader* reader_ = nullptr;
    history::RunFilter filter_;
    int count_ = 0;
    std::vector<std::string> header_;
    mutable std::map<std::int64_t, std::vector<std::vector<std::string>>> pages_;  // a few, by page number
};

// A table of text already made (totals, counters).
class TextModel final : public QAbstractTableModel {
public:
    explicit TextModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
    void show(history::Table t);
    const history::Table& table() const { return table_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    history::Table table_;
};

}  // namespace windows
