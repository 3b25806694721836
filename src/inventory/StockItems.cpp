#include "StockItems.h"

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/ItemAbbreviation.h"
#include "core/OperationLog.h"
#include "core/Permission.h"
#include "inventory/StockQuery.h"

namespace {

// The longest quantity that fits a 64-bit integer whatever its digits.
constexpr int kQuantityDigits = 18;

// A checked item: quantity as an integer, prices as stockPriceOf stores them; or why it is refused.
struct CheckedNumbers {
  std::optional<Outcome> refusal;
  qint64 quantity = 0;
  QString cost;
  QString price;
};

CheckedNumbers checkNumbers(const StockItem& item, const QString& failedTitle) {
  CheckedNumbers checked;
  const std::optional<qint64> quantity = stockQuantityOf(item.quantity);
  if (!quantity) {
    checked.refusal = Outcome::failure(quantityRefusal(item.quantity), MessageIcon::Warning, failedTitle);
    return checked;
  }
  const std::optional<QString> cost = stockPriceOf(item.cost);
  if (!cost) {
    checked.refusal =
        Outcome::failure(priceRefusal(QStringLiteral("成本价"), item.cost), MessageIcon::Warning, failedTitle);
    return checked;
  }
  const std::optional<QString> price = stockPriceOf(item.price);
  if (!price) {
    checked.refusal =
        Outcome::failure(priceRefusal(QStringLiteral("销售价"), item.price), MessageIcon::Warning, failedTitle);
    return checked;
  }
  checked.quantity = *quantity;
  checked.cost = *cost;
  checked.price = *price;
  return checked;
}

}  // namespace

std::optional<qint64> stockQuantityOf(const QString& text) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) ++i;
  const qsizetype digits = t.size() - i;
  if (digits < 1 || digits > kQuantityDigits) return std::nullopt;
  for (qsizetype j = i; j < t.size(); ++j) {
    if (t.at(j) < QLatin1Char('0') || t.at(j) > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qint64 value = t.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<QString> stockPriceOf(const QString& text) {
  QString t = text.trimmed();
  if (t.endsWith(QStringLiteral("元"))) t = t.chopped(1).trimmed();
  if (!t.isEmpty() && !isDecimalNumber(t)) return std::nullopt;
  return t;
}

QString quantityRefusal(const QString& text) {
  if (text.trimmed().isEmpty()) return QStringLiteral("请填写物品数量（整数，例如 10）");
  return QStringLiteral("物品数量必须是整数（例如 10），「") + text + QStringLiteral("」不是整数");
}

QString priceRefusal(const QString& caption, const QString& text) {
  return caption + QStringLiteral("必须是数字（例如 12.5），「") + text + QStringLiteral("」不是数字");
}

Outcome insertStockItem(AppContext& ctx, const StockItem& item) {
  Database& db = ctx.db();
  const QString failedTitle = QStringLiteral("插入失败");
  const CheckedNumbers numbers = checkNumbers(item, failedTitle);
  if (numbers.refusal) return *numbers.refusal;
  // The check, the row and its log entry are written with one commit: a commit waits for the
  // disk, and one is enough.
  Transaction transaction(db);
  if (!transaction.active()) return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  RecordSet same;
  if (!same.prepare(QStringLiteral("select 物品名称 from 库存 where 物品名称=?1 limit 1"), db, {item.name})) {
    return Outcome::failure(kOpenRecordSetFailed);
  }
  const bool taken = same.step();
  // A read that fails is a failure, never "the name is free".
  if (same.failed()) return Outcome::failure(db.lastError(), MessageIcon::Warning, failedTitle);
  if (taken) return Outcome::failure(QStringLiteral("该名称已存在"));
  same.close();

  if (!db.execute(QStringLiteral("insert into 库存(物品名称,简称,规格,型号,单位,数量,成本价,销售价,备注) "
                                 "values(?1,?2,?3,?4,?5,?6,?7,?8,?9)"),
                  {item.name, ItemAbbreviation(item.name), item.size, item.model, item.unit, numbers.quantity,
                   numbers.cost, numbers.price, item.note})) {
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
  const CheckedNumbers numbers = checkNumbers(item, failedTitle);
  if (numbers.refusal) return *numbers.refusal;
  if (!db.execute(
          QStringLiteral("update 库存 set 规格=?1,型号=?2,单位=?3,数量=?4,成本价=?5,销售价=?6,备注=?7 "
                         "where 物品名称=?8"),
          {item.size, item.model, item.unit, numbers.quantity, numbers.cost, numbers.price, item.note, item.name})) {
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

Message clearStockQuestion() {
  return Message{QStringLiteral("确定要清空全部库存吗？此操作不能撤销。"), QString(), MessageIcon::Question};
}

Outcome clearStock(AppContext& ctx) {
  // The one place where the whole stock goes: the user has answered 是 to clearStockQuestion().
  // A backup of the store comes first; without it nothing is deleted.
  const ClearSnapshot snapshot = ctx.snapshotBeforeClear();
  if (!snapshot.made) return Outcome{false, snapshot.failure};
  if (!ctx.db().execute(QStringLiteral("DELETE FROM 库存"))) {
    return Outcome::failure(QStringLiteral("清空库存失败"), MessageIcon::Warning);
  }
  ctx.log().write(LogClass::Notice, ctx.user().account + QStringLiteral("清空库存成功") + snapshot.logSuffix);
  return Outcome::success(QStringLiteral("清空库存成功，请刷新"));
}

// ---- edits in the stock grid

namespace {

// The 库存 column behind each editable grid column (grid column j shows 库存 column j).
QString stockColumnOf(int gridColumn) {
  switch (gridColumn) {
    case 1:
      return QStringLiteral("物品名称");
    case 3:
      return QStringLiteral("规格");
    case 4:
      return QStringLiteral("型号");
    case 5:
      return QStringLiteral("单位");
    case 6:
      return QStringLiteral("数量");
    case kStockCostColumn:
      return QStringLiteral("成本价");
    case kStockPriceColumn:
      return QStringLiteral("销售价");
    case 9:
      return QStringLiteral("备注");
    default:
      return {};
  }
}

const QString kEditFailedTitle = QStringLiteral("修改库存失败");

StockCellResult refused(const QString& text) {
  return StockCellResult{Outcome::failure(text, MessageIcon::Warning, kEditFailedTitle), {}, {}};
}

QString goneText(const QString& name) {
  return QStringLiteral("库存中已没有物品【") + name + QStringLiteral("】，请刷新");
}

QString withYuan(const QString& price) {
  return price.isEmpty() ? price : price + QStringLiteral("元");
}

}  // namespace

bool isEditableStockColumn(int gridColumn) {
  return !stockColumnOf(gridColumn).isEmpty();
}

StockCellResult changeStockCell(AppContext& ctx, const StockCellChange& change) {
  const QString column = stockColumnOf(change.gridColumn);
  if (column.isEmpty()) return refused(QStringLiteral("这一列不能修改"));
  if (!CheckPermission(ctx, QStringLiteral("修改库存"))) return refused(QStringLiteral("你没有权限修改库存"));

  // What is stored: an integer quantity, a price without its 元 and blanks, other texts as typed.
  QVariant stored = change.newText;
  QString cellText = change.newText;
  if (change.gridColumn == 6) {
    const std::optional<qint64> quantity = stockQuantityOf(change.newText);
    if (!quantity) return refused(quantityRefusal(change.newText));
    stored = *quantity;
    cellText = QString::number(*quantity);
  } else if (change.gridColumn == kStockCostColumn || change.gridColumn == kStockPriceColumn) {
    // The grid shows prices with their 元, so an edit may keep it.
    const std::optional<QString> price = stockPriceOf(change.newText);
    if (!price) return refused(priceRefusal(column, change.newText));
    stored = *price;
    cellText = withYuan(*price);
  }

  Database& db = ctx.db();
  Transaction transaction(db);
  if (!transaction.active()) return refused(db.lastError());
  // The value before the edit as the store holds it, for the log.
  RecordSet current;
  if (!current.prepare(QStringLiteral("select %1 from 库存 where 物品名称=?1 limit 1").arg(column), db, {change.item}))
    return refused(db.lastError());
  if (!current.step()) return refused(current.failed() ? db.lastError() : goneText(change.item));
  const QString before = current.text(1);
  current.close();

  const QString account = ctx.user().account;
  QString sentence;
  QString abbreviation;
  if (change.gridColumn == 1) {
    const QString& name = change.newText;
    if (name == change.item) return StockCellResult{Outcome::success(), cellText, ItemAbbreviation(name)};
    RecordSet same;
    if (!same.prepare(QStringLiteral("select 物品名称 from 库存 where 物品名称=?1 limit 1"), db, {name}))
      return refused(db.lastError());
    const bool taken = same.step();
    if (same.failed()) return refused(db.lastError());
    if (taken) return refused(QStringLiteral("该名称已存在"));
    same.close();
    abbreviation = ItemAbbreviation(name);
    if (!db.execute(QStringLiteral("update 库存 set 物品名称=?1,简称=?2 where 物品名称=?3"),
                    {name, abbreviation, change.item}))
      return refused(db.lastError());
    sentence =
        account + QStringLiteral("把物品【") + change.item + QStringLiteral("】改名为【") + name + QStringLiteral("】");
  } else {
    if (!db.execute(QStringLiteral("update 库存 set %1=?1 where 物品名称=?2").arg(column), {stored, change.item}))
      return refused(db.lastError());
    sentence = account + QStringLiteral("修改了物品【") + change.item + QStringLiteral("】的") + column +
               QStringLiteral("：由[") + before + QStringLiteral("]改为[") + stored.toString() + QStringLiteral("]");
  }
  if (db.changes() == 0) return refused(goneText(change.item));
  // A log row that cannot be written is reported by the log and does not undo the change.
  ctx.log().write(LogClass::Event, sentence);
  if (!transaction.commit()) return refused(db.lastError());
  return StockCellResult{Outcome::success(), cellText, abbreviation};
}
