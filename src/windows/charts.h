#pragma once
#include <QString>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

namespace windows {

// A plot over time as the program's windows draw them: small margins, a value axis below
// for the time and one on the left, in the plots' small type; whole numbers on both.
QChart* chart_with_axes(QValueAxis*& x, QValueAxis*& y, const QString& x_title, const QString& y_title);

}  // namespace windows
