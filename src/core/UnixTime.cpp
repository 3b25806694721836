#include "core/UnixTime.h"

#include "core/Clock.h"

namespace UnixTime {

namespace {
constexpr qint64 kEpochOffsetMs = 8LL * 3600 * 1000;  // the epoch is 08:00:00 of 1970-01-01
const QDate kEpochDate(1970, 1, 1);
}  // namespace

QDateTime epoch() {
  return QDateTime(kEpochDate, QTime(8, 0, 0), Qt::UTC);
}

qint64 fromDateTime(const QDateTime& dt) {
  const qint64 days = kEpochDate.daysTo(dt.date());
  const qint64 ms = days * 86400000LL + dt.time().msecsSinceStartOfDay() - kEpochOffsetMs;
  return ms / 1000;  // truncated toward zero
}

QDateTime toDateTime(qint64 stamp) {
  QString digits = QString::number(stamp);
  if (digits.size() != 10) stamp = digits.left(10).toLongLong();
  // Plain calendar arithmetic on the wall-clock reading: no zone, no daylight saving.
  qint64 secs = stamp + 8 * 3600;
  qint64 days = secs / 86400;
  qint64 rest = secs % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  return QDateTime(kEpochDate.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest * 1000)), Qt::UTC);
}

qint64 currentStamp(const Clock& clock) {
  return fromDateTime(clock.now());
}

QString currentStampText(const Clock& clock) {
  // The whole seconds of the current reading. (Cutting "seconds + milliseconds" to ten
  // characters gives the same for every reading since 2001; for earlier clocks it would mix
  // milliseconds into the stamp, so the seconds are used as they are.)
  return QString::number(currentStamp(clock));
}

QString clockText(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(d.year())
      .arg(d.month())
      .arg(d.day())
      .arg(t.hour())
      .arg(t.minute())
      .arg(t.second());
}

QString displayText(const QDateTime& dt) {
  const QDate d = dt.date();
  const QTime t = dt.time();
  QString s = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
  if (t.second() != 0)
    s += QStringLiteral("%1时%2分%3秒").arg(t.hour()).arg(t.minute()).arg(t.second());
  else if (t.minute() != 0)
    s += QStringLiteral("%1时%2分").arg(t.hour()).arg(t.minute());
  else if (t.hour() != 0)
    s += QStringLiteral("%1时").arg(t.hour());
  return s;
}

QString displayText(qint64 stamp) {
  return displayText(toDateTime(stamp));
}

}  // namespace UnixTime
