#pragma once

// What the benchmarks of windows share: the moment a grid's first rows are on screen, the check
// that a grid lists the whole generated stock, and a report window's 计算 over a period.

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "BenchSupport.h"
#include "StoreGenerator.h"
#include "WaitForSignal.h"
#include "ui/GridControl.h"

namespace bench {

// Puts the stopwatch's reading into *seconds once the first rows have reached the grid and it
// has painted them; a *seconds of 0 or more is left as it is.
inline void noteFirstRows(GridControl& grid, QObject* context, const Stopwatch& stopwatch, double* seconds) {
  QObject::connect(&grid.model(), &QAbstractItemModel::rowsInserted, context, [&grid, &stopwatch, seconds] {
    if (*seconds >= 0) return;
    grid.view()->viewport()->repaint();
    *seconds = stopwatch.seconds();
  });
}

// Whether the grid lists a generated stock of `items` items whole: every row under the header,
// the last item last.
inline bool listsGeneratedStock(const GridControl& grid, qint64 items) {
  return grid.rowCount() == items + 1 && grid.text(int(items), 1) == generatedItemName(items - 1);
}

// Sets a report window's period (日期框1 and 日期框2) and returns its 超级按钮计算; nullptr when
// one of the three is missing.
inline QPushButton* setReportPeriod(QWidget& window, const QDateTime& from, const QDateTime& to) {
  auto* fromBox = window.findChild<QDateTimeEdit*>(QStringLiteral("日期框1"));
  auto* toBox = window.findChild<QDateTimeEdit*>(QStringLiteral("日期框2"));
  auto* compute = window.findChild<QPushButton*>(QStringLiteral("超级按钮计算"));
  if (!fromBox || !toBox || !compute) return nullptr;
  fromBox->setDate(from.date());
  toBox->setDate(to.date());
  return compute;
}

// Clicks 计算 from the event loop, as a user's click comes, and waits until the window says it
// has computed: the seconds it took, or -1 when that did not come within the time.
template <typename Window, typename Signal>
double timeComputation(Window& window, QPushButton* compute, Signal computed, int milliseconds) {
  Stopwatch stopwatch;
  QTimer::singleShot(0, compute, &QPushButton::click);
  if (!waitForSignal(&window, computed, milliseconds)) return -1;
  return stopwatch.seconds();
}

}  // namespace bench
