#pragma once
// The dashboard's pages. Everything a machine sent is escaped where it is put into a page,
// and the pages run no script of their own making: the script and the style are files of the
// server (the pages forbid any other), so that a message with markup stays text.
#include <QByteArray>
#include <QString>

#include "fleet/fleet.h"

namespace fleet {

QString escape(const QString& text);

// One machine's tile, on one line: name, online or offline since when, state by colour, the run's
// progress and time left, the active alarm, recipe, strokes today.
QString tile(const Machine& m);
// The tile's element id.
QString tile_id(const Machine& m);
// The line that says how the dashboard's link to the broker is.
QString broker_line(const QString& link, bool bad);
// Every machine's tile and the broker's line, updated live by the script.
QByteArray overview_page(const Fleet& f, const QString& broker);
// One machine's status and recent events.
QByteArray machine_page(const Machine& m);

extern const char* const page_script;
extern const char* const page_style;

}  // namespace fleet
