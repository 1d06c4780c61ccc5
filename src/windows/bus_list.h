#pragma once
#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "monitor/bus_log.h"

namespace windows {

// The bus log as a table (time of day, chip, what), newest at the bottom, narrowed by
// chip and by a search text. It takes in only what the log gained: new rows inserted,
// dropped ones removed, a repeat counted into the last row changes that row alone.
class BusList final : public QAbstractTableModel {
public:
    enum class Filter { All, Chip0, Chip1, Outputs };
    static constexpr std::size_t removal_batch = 1000;
    using TimeText = std::function<std::string(platform::Duration)>;
    BusList(const monitor::BusLog& log, TimeText time_text, QObject* parent = nullptr);

    void set_filter(Filter f);
    // Rows whose text (mnemonic and words) holds `text`, whatever the case, or whose
    // chip it names ("0", "1", "-"); empty: every row.
    void set_search(const QString& text);
    // Takes in what the log gained since the last call; false when nothing changed.
    bool refresh();

    // One line per row: "09:41:07.254  0  RDRP: real position -15183".
    QString row_text(int row) const;
    // Every entry the log keeps, whatever is shown, one line each.
    QString all_text() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool passes(const monitor::BusEntry& e) const;
    QString line_of(const monitor::BusEntry& e) const;
    void rebuild();

    const monitor::BusLog& log_;
    TimeText time_text_;
    Filter filter_ = Filter::All;
    QString search_;
    std::vector<std::uint64_t> rows_;  // entry numbers in the log
    std::uint64_t seen_ = ~std::uint64_t{0};  // the log's changes when last taken in
    std::uint64_t next_ = 0;                  // the first entry number not yet looked at
};

}  // namespace windows
