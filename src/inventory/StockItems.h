#pragma once

#include <QString>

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

// Inserts a new item after checking that no row has the same name (compared exactly), and logs
// it. "该名称已存在" refuses a duplicate; "插入成功，请刷新" on success.
Outcome insertStockItem(AppContext& ctx, const StockItem& item);

// Changes every field but the name (and 简称) of the item with that name, and logs it.
// "更新成功，请刷新" on success; the item must still exist.
Outcome updateStockItem(AppContext& ctx, const StockItem& item);

// The question asked before an item is deleted.
QString deleteItemQuestion(const QString& name);
// Deletes the rows with that name and logs it: "删除[名]成功，请刷新" or "删除[名]失败".
Outcome deleteStockItem(AppContext& ctx, const QString& name);

// Deletes every row of 库存 and logs it: "清空库存成功，请刷新" or "清空库存失败".
Outcome clearStock(AppContext& ctx);
