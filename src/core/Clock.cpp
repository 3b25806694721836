#include "core/Clock.h"

QDateTime SystemClock::now() const {
  // Wall-clock reading without zone: date and time as the local clock shows them.
  const QDateTime local = QDateTime::currentDateTime();
  return QDateTime(local.date(), local.time(), Qt::UTC);
}
