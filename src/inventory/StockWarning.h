#pragma once

#include <QList>
#include <QString>
#include <optional>

class AppContext;

// The stock warning list: the items whose stock the shop watches, each with the quantity at
// which it warns. It lives in the file 预警列表 in the program directory, written by the
// warning window's 保存 and read by the window and by the check after a document is submitted.

struct StockWarningRow {
  QString name;      // 物品名称, compared exactly with item names
  QString quantity;  // 预警数量 as typed; its leading integer counts (0 for a word)

  bool operator==(const StockWarningRow&) const = default;
};

// The rows of a warning list file in order; nothing when the file is missing or is not such a
// file.
std::optional<QList<StockWarningRow>> readStockWarningList(const QString& path);
// Writes the rows (replacing the file only when every byte was written); false on failure.
bool writeStockWarningList(const QString& path, const QList<StockWarningRow>& rows);

// The hint shown on the main window and logged when an item has reached its warning quantity.
QString stockWarningHint(const QString& itemName);

// Checks a submitted item against the saved warning list: the first row for that item whose
// warning quantity is at least the item's stock (an item that 库存 does not hold has 0) shows
// the hint through ctx.showStockWarningHint and logs it under "提示"; later rows are not looked
// at. A stock look-up that fails is logged under "错误" and the next row is checked. Returns
// whether a warning was raised.
bool StockWarningCheck(AppContext& ctx, const QString& itemName);
