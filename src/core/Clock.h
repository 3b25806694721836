#pragma once

#include <QDateTime>

// The local wall clock. Time stamps carry no time zone: the local clock reading is used as it
// stands. Tests use SettableClock so that dates, stamps and order numbers are exact.
class Clock {
 public:
  virtual ~Clock() = default;
  // The local date and time, with milliseconds, as a time-zone-free wall-clock reading.
  virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
 public:
  QDateTime now() const override;
};

class SettableClock final : public Clock {
 public:
  explicit SettableClock(const QDateTime& start = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2), Qt::UTC))
      : now_(start) {}
  QDateTime now() const override { return now_; }
  void set(const QDateTime& t) { now_ = t; }
  void advanceSeconds(qint64 s) { now_ = now_.addSecs(s); }

 private:
  QDateTime now_;
};
