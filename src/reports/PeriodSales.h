#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

class Database;

// Per-item movements of a period: one line per 物品名称 of 出入库记录, in the order the names
// first appear in the table, with the sum of their quantities.

struct PeriodSalesLine {
  QString name;  // 物品名称, the grouping key
  // 简称, 规格, 型号 and 单位 of the first movement of that name in the period.
  QString abbreviation;
  QString size;
  QString model;
  QString unit;
  qint64 quantity = 0;  // the sum of 数量, with each movement's sign
  QString lastUnit;     // 单位 of the last movement of that name

  // The 区间销售数量 cell: the sum followed by the last unit ("15个").
  QString quantityText() const { return QString::number(quantity) + lastUnit; }
};

struct PeriodSalesResult {
  std::vector<PeriodSalesLine> lines;
  qint64 movements = 0;   // movement rows read
  qint64 notNumbers = 0;  // movements whose 数量 is no number (counted as 0)
  QString error;          // the engine's message when 出入库记录 could not be read
  bool stopped = false;
};

// Groups the movements from < 日期 < to (both ends excluded). Each name is looked up in a hash
// table, so the work grows with the rows, not with rows times names. A set stop flag ends the
// work early (stopped is then set and the lines are incomplete).
PeriodSalesResult computePeriodSales(Database& db, qint64 from, qint64 to, const std::atomic<bool>* stop = nullptr);

// The grid's headers and widths, column 0 (序号) first.
const QStringList& periodSalesHeaders();
const QList<int>& periodSalesWidths();
// The grid row of a line: the row number, then the six columns.
QStringList periodSalesRow(const PeriodSalesLine& line, qint64 number);
// "计算完毕", with the count of movements whose quantity was no number when there were any.
QString periodSalesDoneText(const PeriodSalesResult& result);
