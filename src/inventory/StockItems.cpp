#include "StockItems.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/ItemAbbreviation.h"
#include "core/OperationLog.h"
#include "inventory/StockQuery.h"

Outcome insertStockItem(AppContext& ctx, const StockItem& item) {
  Database& db = ctx.db();
  const QString failedTitle = QStringLiteral("插入失败");
  // The check, the row and its log entry are written with one commit: a commit waits for the
  // disk, and one is enough.
  Transaction transaction(db);
  if (!transaction.active()) return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  RecordSet same;
  if (!same.prepare(QStringLiteral("select 物品名称 from 库存 where 物品名称=?1 limit 1"), db, {item.name})) {
    return Outcome::failure(kOpenRecordSetFailed);
  }
  if (same.step()) return Outcome::failure(QStringLiteral("该名称已存在"));
  same.close();

  if (!db.execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                 "values(?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                  {item.name, ItemAbbreviation(item.name), item.size, item.model, item.unit, item.quantity, item.cost,
                   item.price, item.note})) {
    return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  }
  // A log row that cannot be written is reported by the log and does not undo the insert.
  ctx.log().write(LogClass::Event,
                  ctx.user().account + QStringLiteral("添加了新物品【") + item.name + QStringLiteral("】"));
  if (!transaction.commit()) return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  return Outcome::success(QStringLiteral("插入成功，请刷新"));
}

Outcome updateStockItem(AppContext& ctx, const StockItem& item) {
  Database& db = ctx.db();
  const QString failedTitle = QStringLiteral("更新失败");
  if (!db.execute(QStringLiteral("update 库存 set 规格=?1,型号=?2,单位=?3,数量=?4,成本价=?5,销售价=?6,备注=?7 "
                                 "where 物品名称=?8"),
                  {item.size, item.model, item.unit, item.quantity, item.cost, item.price, item.note, item.name})) {
    return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  }
  // The stock list is not refreshed after a delete, so its row may name an item that is gone:
  // an update that changed nothing must not be reported as done.
  if (db.changes() == 0) {
    return Outcome::failure(QStringLiteral("库存中已没有物品【") + item.name + QStringLiteral("】，请刷新"),
                            MessageIcon::Warning, failedTitle);
  }
  ctx.log().write(LogClass::Event,
                  ctx.user().account + QStringLiteral("更新了物品【") + item.name + QStringLiteral("】"));
  return Outcome::success(QStringLiteral("更新成功，请刷新"));
}

QString deleteItemQuestion(const QString& name) {
  return QStringLiteral("确定删除[") + name + QStringLiteral("]该物品？");
}

Outcome deleteStockItem(AppContext& ctx, const QString& name) {
  if (!ctx.db().execute(QStringLiteral("delete from 库存 where 物品名称=?1"), {name})) {
    return Outcome::failure(QStringLiteral("删除[") + name + QStringLiteral("]失败"), MessageIcon::Warning);
  }
  ctx.log().write(LogClass::Event, ctx.user().account + QStringLiteral("删除了物品[") + name + QStringLiteral("]"));
  return Outcome::success(QStringLiteral("删除[") + name + QStringLiteral("]成功，请刷新"));
}

Outcome clearStock(AppContext& ctx) {
  if (!ctx.db().execute(QStringLiteral("DELETE FROM 库存"))) {
    return Outcome::failure(QStringLiteral("清空库存失败"), MessageIcon::Warning);
  }
  ctx.log().write(LogClass::Notice, ctx.user().account + QStringLiteral("清空库存成功"));
  return Outcome::success(QStringLiteral("清空库存成功，请刷新"));
}
