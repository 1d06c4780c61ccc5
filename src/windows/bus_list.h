#pragma once
#include <QAbstractTableModel>
#include <vector>

#include "monitor/bus_log.h"

namespace windows {

// The bus log as a table (time, chip, what), filtered by chip, newest at the bottom.
class BusList final : public QAbstractTableModel {
public:
    enum class Filter { All, Chip0, Chip1, Outputs };
    explicit BusList(const monitor::BusLog& log, QObject* parent = nullptr);

    void set_filter(Filter f);
    // Takes in what the log gained since the last call; false when nothing changed.
    bool refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool passes(const monitor::BusEntry& e) const;

    const monitor::BusLog& log_;
    Filter filter_ = Filter::All;
    std::vector<std::uint64_t> rows_;  // entry numbers in the log
    std::uint64_t seen_ = ~std::uint64_t{0};
};

}  // namespace windows
