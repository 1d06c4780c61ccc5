#include "windows/charts.h"

#include <QFont>

namespace windows {

QChart* chart_with_axes(QValueAxis*& x, QValueAxis*& y, const QString& x_title, const QString& y_title) {
    const QFont small(QStringLiteral("DejaVu Sans"), 7);
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setFont(small);
    x = new QValueAxis(chart);
    y = new QValueAxis(chart);
    x->setTitleText(x_title);
    y->setTitleText(y_title);
    for (QValueAxis* a : {x, y}) {
        a->setLabelsFont(small);
        a->setTitleFont(small);
        a->setLabelFormat(QStringLiteral("%.0f"));
    }
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    return chart;
}

}  // namespace windows
