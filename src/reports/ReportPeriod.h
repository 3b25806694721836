#pragma once

#include <QDate>
#include <QTime>

#include "core/UnixTime.h"

// A bound of a report's period: the day chosen in a date box at the time of day the window was
// opened, as a stamp. Reports count the rows strictly between their two bounds.
inline qint64 periodBound(const QDate& day, const QTime& timeOfDay) {
  return UnixTime::fromDateTime(QDateTime(day, timeOfDay, Qt::UTC));
}
