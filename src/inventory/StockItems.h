#pragma once

#include <QString>
#include <optional>

#include "core/Interaction.h"

class AppContext;

// One row of 库存 as the item window edits it. Every field is kept as typed; 简称 is always
// ItemAbbreviation of the name and is not part of the entry.
struct StockItem {
  QString name;
  QString size;  // 规格
  QString model;
  QString unit;
  QString quantity;
  QString cost;
  QString price;
  QString note;
};

// ---- quantities and prices
// A quantity is a whole number and a price a decimal number; anything else is refused instead of
// being stored as a text that every later sum would read as 0.

// The quantity a text stands for: an optional sign and at most 18 digits, blanks around allowed
// ("10", " -2 ", "007" gives 7); nothing for anything else ("", "abc", "1.5", "1e3").
std::optional<qint64> stockQuantityOf(const QString& text);
// The price a text stands for, as it is stored: empty (no price yet) or a decimal number ("12",
// "2.50", ".5"), without the blanks around it and without one 元 after it ("3.5元" gives "3.5",
// as the stock list shows prices); nothing for anything else ("abc", "1,5", "1e3").
std::optional<QString> stockPriceOf(const QString& text);
// Why a quantity or price is refused, for the item window and the stock grid.
QString quantityRefusal(const QString& text);
QString priceRefusal(const QString& caption, const QString& text);

// Inserts a new item after checking that no row has the same name (compared exactly), and logs
// it. "该名称已存在" refuses a duplicate, quantityRefusal/priceRefusal a quantity or price that
// is not a number; "插入成功，请刷新" on success. The quantity is stored as an integer and the
// prices without the blanks around them.
Outcome insertStockItem(AppContext& ctx, const StockItem& item);

// Changes every field but the name (and 简称) of the item with that name, and logs it.
// "更新成功，请刷新" on success; the item must still exist. Quantity and prices are checked as
// for an insert.
Outcome updateStockItem(AppContext& ctx, const StockItem& item);

// The question asked before an item is deleted.
QString deleteItemQuestion(const QString& name);
// Deletes the rows with that name and logs it: "删除[名]成功，请刷新" or "删除[名]失败".
Outcome deleteStockItem(AppContext& ctx, const QString& name);

// The question asked before the whole stock is cleared (its safe answer is No).
Message clearStockQuestion();
// Deletes every row of 库存 and logs it: "清空库存成功，请刷新" or "清空库存失败". Every clear
// of the whole stock passes here, after the user agreed.
Outcome clearStock(AppContext& ctx);

// ---- edits in the stock grid

// The stock grid's columns that can be edited in place: 物品名称 (a rename), 规格, 型号, 单位,
// 数量, 成本价, 销售价, 备注. Not 序号 (column 0) and not 简称 (column 2), which follows the name.
bool isEditableStockColumn(int gridColumn);

struct StockCellChange {
  QString item;  // the item's name before the edit
  int gridColumn = 0;
  QString oldText;  // as the grid showed it (prices with their 元)
  QString newText;  // as typed
};

struct StockCellResult {
  Outcome outcome;  // failure: the message says why; success: no message
  // On success, the texts the grid shows now: the edited cell (a price with its 元) and, after a
  // rename, the new 简称.
  QString cellText;
  QString abbreviation;
};

// Stores one edit of the stock grid, for a user holding 修改库存, in one transaction with its
// log row (the item, the column, the old and the new value). A change of 物品名称 renames the
// item: refused when another item has the new name (checked inside the transaction), and 简称
// follows the new name. A quantity or price that is not a number, an item that is no longer in
// 库存 and an engine failure are refused with the reason under the title "修改库存失败".
StockCellResult changeStockCell(AppContext& ctx, const StockCellChange& change);
