#pragma once

// What the report tests share: finding controls, a period of dates and a second connection that
// holds the store's lock, so that a read in a worker can be kept waiting.

#include <sqlite3.h>
#include <QDateTimeEdit>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include "TestContext.h"
#include "core/UnixTime.h"

namespace reports_test {

template <typename T>
T* child(QWidget& w, const QString& name) {
  T* found = w.findChild<T*>(name);
  if (!found) qWarning("no control %s", qPrintable(name));
  return found;
}

// The period every fixture uses: from 2024-03-01 09:07:02 to 2024-03-10 09:07:02 (the test
// clock's time of day).
inline QDateTime periodStart() {
  return QDateTime(QDate(2024, 3, 1), QTime(9, 7, 2));
}
inline QDateTime periodEnd() {
  return QDateTime(QDate(2024, 3, 10), QTime(9, 7, 2));
}
inline qint64 stamp(const QDateTime& dt) {
  return UnixTime::fromDateTime(dt);
}
// A stamp inside the period, `day` days after its start.
inline qint64 inPeriod(int day) {
  return stamp(periodStart().addDays(day));
}

// Chooses a day in the two date pickers of a report window; the pickers keep the clock's time.
inline void choosePeriod(QWidget& w, const QDate& from, const QDate& to) {
  child<QDateTimeEdit>(w, QStringLiteral("日期框1"))->setDate(from);
  child<QDateTimeEdit>(w, QStringLiteral("日期框2"))->setDate(to);
}

// The columns, in the label's parent, where the label draws dark strokes.
inline QList<int> inkColumns(QLabel& label) {
  const QImage drawn = label.grab().toImage();
  QList<int> columns;
  for (int x = 0; x < drawn.width(); ++x)
    for (int y = 0; y < drawn.height(); ++y) {
      const QRgb pixel = drawn.pixel(x, y);
      if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
        columns << label.x() + x;
        break;
      }
    }
  return columns;
}

// "至" of the caption 透明标签1 is drawn in the gap between the two date boxes, not under them.
inline void checkToBetweenDateBoxes(QWidget& w) {
  auto* caption = child<QLabel>(w, QStringLiteral("透明标签1"));
  auto* from = child<QDateTimeEdit>(w, QStringLiteral("日期框1"));
  auto* to = child<QDateTimeEdit>(w, QStringLiteral("日期框2"));
  QVERIFY(caption && from && to);
  QCOMPARE(caption->text(), QStringLiteral("日期:                       至"));
  QCOMPARE(caption->parentWidget(), from->parentWidget());
  int inGap = 0;
  for (int x : inkColumns(*caption)) {
    QVERIFY2(x < from->x() || x >= from->x() + from->width(), "a stroke of the caption lies under the first date box");
    if (x >= from->x() + from->width() && x < to->x()) ++inGap;
  }
  QVERIFY2(inGap > 3, "至 is not drawn between the date boxes");
}

// A second connection to data.db that holds an exclusive lock while it exists: reads of the
// program's connection wait (up to its busy timeout) until it is gone.
class StoreLock {
 public:
  explicit StoreLock(const QString& path) {
    if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) return;
    locked_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~StoreLock() { release(); }
  bool locked() const { return locked_; }
  void release() {
    if (!db_) return;
    if (locked_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
    locked_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool locked_ = false;
};

}  // namespace reports_test
