#pragma once
// The fleet in Prometheus's text exposition format (version 0.0.4), one series per machine.
#include <QByteArray>

#include "fleet/fleet.h"

namespace fleet {

QByteArray metrics(const Fleet& f);

}  // namespace fleet
