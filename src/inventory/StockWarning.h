#pragma once

#include <QList>
#include <QString>
#include <optional>

class AppContext;

// The stock warning list: the items whose stock the shop watches, each with the quantity at
// which it warns. The warning window holds it for the whole run and the check after a document
// is submitted reads it there; the file 预警列表 in the program directory keeps it between runs
// (written by the window's 保存, read when the window is created).

struct StockWarningRow {
  QString name;      // 物品名称, compared exactly with item names
  QString quantity;  // 预警数量 as typed; its leading integer counts (0 for a word)

  bool operator==(const StockWarningRow&) const = default;
};

// The rows of a warning list file in order; nothing when the file is missing or is not such a
// file.
std::optional<QList<StockWarningRow>> readStockWarningList(const QString& path);
// Writes the rows through the safe-write routine (the old file stays as it was unless every byte
// was written); false on failure, with the Chinese reason in *error.
bool writeStockWarningList(const QString& path, const QList<StockWarningRow>& rows, QString* error = nullptr);

// The hint shown on the main window and logged when an item has reached its warning quantity.
QString stockWarningHint(const QString& itemName);

// Checks a submitted item against the warning list as the warning window holds it (through
// ctx.stockWarningRows, so rows added, deleted or changed count at once, saved or not; without
// a warning window nothing is checked): the first row for that item whose warning quantity is
// at least the item's stock (an item that 库存 does not hold has 0) shows the hint through
// ctx.showStockWarningHint and logs it under "提示"; later rows are not looked at. A stock
// look-up that fails is logged under "错误" and the next row is checked. Returns whether a
// warning was raised.
bool StockWarningCheck(AppContext& ctx, const QString& itemName);
