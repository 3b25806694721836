#pragma once

#include <QDateTime>
#include <QString>

class Clock;

// Time stamps: whole seconds between a local wall-clock date-time and 1970-01-01 08:00:00 of
// the same clock, without any time-zone handling. All arithmetic is 64-bit, so stamps after
// 2038 convert correctly. Date-times here are wall-clock readings (their time-zone setting is ignored).
namespace UnixTime {

// The epoch 1970-01-01 08:00:00.
QDateTime epoch();

// Whole seconds from the epoch to the date-time (truncated toward zero).
qint64 fromDateTime(const QDateTime& dt);
// The date-time of a stamp. A stamp whose decimal text is not ten characters long is cut to
// its first ten characters first (a 13-digit millisecond stamp reads as its seconds).
QDateTime toDateTime(qint64 stamp);

// The current stamp as decimal text (seconds; ten digits for every reading since 2001).
QString currentStampText(const Clock& clock);
qint64 currentStamp(const Clock& clock);

// Clock form: 2024-3-5 9:7:2.
QString clockText(const QDateTime& dt);
// Stamp display form: 2024年3月5日9时7分2秒, 2024年3月5日9时30分, 2024年3月5日18时, 2024年3月5日.
QString displayText(qint64 stamp);
QString displayText(const QDateTime& dt);

}  // namespace UnixTime
