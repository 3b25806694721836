/*
 * Turns lookups and typed cells into decisions and amounts for the document window, without
 * writing to the store. lookUpItem and lookUpParty query the store and report Failed, Missing or
 * Found. typedName and typedQuantity turn such a lookup and a grid's facts into an action for the
 * caller. Amounts pass from lineTotalText for each line, through sumUnits, which adds totals as
 * whole millionths of a yuan, into documentTotalText. actualAmountText then applies the discount,
 * and amountWordsText renders the result in words. minimumDiscount reads the user's permission
 * table, and discountAllowed compares a discount against that minimum.
 */
#include "documents/DocumentLines.h"

#include <cmath>

#include "core/AppContext.h"
#include "core/Database.h"
#include "core/MoneyWords.h"
#include "core/NumberText.h"
#include "core/Schema.h"
#include "documents/DocumentMode.h"

namespace {

// Sums are kept in millionths of a yuan: every line total that a price of up to six decimals
// gives is a whole number of them, so adding them up loses nothing.
constexpr double kSumUnitsPerYuan = 1e6;

// Each total is rounded to the nearest millionth before it is added. So "0.1" and "0.2" give
// 100000 + 200000 = 300000 units, which is exactly 0.3 when divided back; adding the doubles
// directly would give 0.30000000000000004.
qint64 sumUnits(const QStringList& totals) {
  qint64 units = 0;
  for (const QString& t : totals) units += std::llround(numberOfText(t) * kSumUnitsPerYuan);
  return units;
}

}  // namespace

// A failed prepare gives Failed and no row gives Missing. Only the first matching row is read, its
// columns taken by position in the order the select names them, with 数量 turned into an integer.
ItemLookup lookUpItem(Database& db, const QString& name) {
  RecordSet rs;
  if (!rs.prepare(QStringLiteral("select 物品名称,规格,型号,单位,数量,成本价,销售价 from 库存 where 物品名称=?1"), db,
                  {name})) {
    return ItemLookup{LookupStatus::Failed, {}};
  }
  if (!rs.step()) return ItemLookup{LookupStatus::Missing, {}};
  LineItem item{rs.text(1), rs.text(2), rs.text(3), rs.text(4), integerOfText(rs.text(5)), rs.text(6), rs.text(7)};
  return ItemLookup{LookupStatus::Found, item};
}

// A failed query clears the name with a message, and a missing name opens the picker. A found item
// is refused in a grid that requires stock when its quantity is below 1 (0 or negative). Otherwise
// the line is filled with quantity "1" and the grid's typed price.
TypedNameResult typedName(const LineGridFacts& grid, const ItemLookup& lookup) {
  using Action = TypedNameResult::Action;
  switch (lookup.status) {
    case LookupStatus::Failed:
      return {Action::ClearName, kItemQueryFailed, {}};
    case LookupStatus::Missing:
      return {Action::OpenPicker, {}, {}};
    case LookupStatus::Found:
      break;
  }
  const LineItem& item = lookup.item;
  if (grid.refuseTypedWithoutStock && item.quantity < 1) return {Action::Refuse, kNoStock, {}};
  const QString& price = grid.typedPrice == PriceColumn::Cost ? item.cost : item.price;
  return {Action::Fill, {}, {item.name, item.size, item.model, item.unit, QStringLiteral("1"), price}};
}

QuantityResult typedQuantity(const ItemLookup& lookup, const QString& quantityText) {
  using Action = QuantityResult::Action;
  switch (lookup.status) {
    case LookupStatus::Failed:
      return {Action::ClearQuantity, kQuantityQueryFailed};
    case LookupStatus::Missing:
      return {Action::RefuseMissing, QStringLiteral("物品库存不足，请重新添加")};
    case LookupStatus::Found:
      break;
  }
  // The typed quantity is compared as an integer: with a stock of 5, "5" recomputes and "6" is
  // refused as above stock.
  if (lookup.item.quantity < integerOfText(quantityText)) return {Action::RefuseAboveStock, kNoStock};
  return {Action::Recompute, {}};
}

QStringList pickedLineCells(const LineItem& item, const QString& priceMode) {
  // Any price mode other than "采购", including an empty one, brings 销售价.
  const QString& price = priceMode == QStringLiteral("采购") ? item.cost : item.price;
  return {item.name, item.size, item.model, item.unit, QStringLiteral("1"), price};
}

QString lineTotalText(const QString& quantity, const QString& price) {
  return textOfNumber(numberOfText(quantity) * numberOfText(price));
}

double sumOfTotals(const QStringList& totals) {
  return double(sumUnits(totals)) / kSumUnitsPerYuan;
}

QString documentTotalText(const DocumentModeFacts& mode, const QList<QStringList>& gridTotals) {
  // In an exchange, grid 0 is 原 and grid 1 is 换, so the result is 换 minus 原. Example: 原 totals
  // summing to 30.2 and 换 totals of 50 give 19.8. A grid that is absent reads as an empty list and
  // adds nothing.
  qint64 units = sumUnits(gridTotals.value(0));
  if (mode.exchange) units = sumUnits(gridTotals.value(1)) - units;
  const QString total = textOfNumber(roundToOneDecimal(double(units) / kSumUnitsPerYuan));
  return mode.negativeTotal ? QStringLiteral("-") + total : total;
}

QString actualAmountText(const QString& total, const QString& discount) {
  // The discount is given in tenths: a total of 200 with discount "8.5" gives 200 × 0.85 = 170.
  return textOfNumber(numberOfText(total) * (numberOfText(discount) / 10));
}

std::optional<QString> amountWordsText(const QString& actual) {
  if (!actual.contains(QLatin1Char('-'))) return moneyWords(numberOfText(actual), MoneyWordsForm::Simplified);
  // "-12" splits into "" and "12" and gives "负" plus the words for 12. "12-" keeps only "12" once
  // the trailing empty piece is dropped, so it yields nothing.
  QStringList pieces = actual.split(QLatin1Char('-'));
  // An empty piece after a trailing "-" does not count; one before a leading "-" does.
  if (pieces.size() > 1 && pieces.last().isEmpty()) pieces.removeLast();
  if (pieces.size() != 2) return std::nullopt;
  return QStringLiteral("负") + moneyWords(numberOfText(pieces[1]), MoneyWordsForm::Simplified);
}

MinimumDiscount minimumDiscount(AppContext& ctx) {
  // Administrators skip the table read. A failed prepare still returns 10, together with the
  // failure message. A row whose 权限 is empty or "0", or whose 折扣率 is empty, also falls back to 10,
  // as does a missing row.
  if (ctx.user().isAdministrator()) return MinimumDiscount{0, std::nullopt};
  RecordSet rs;
  const QString table = quoteIdentifier(Schema::permissionTableName(ctx.user().account));
  if (!rs.prepare(QStringLiteral("select 权限,折扣率 from %1 where 权限名称=?1").arg(table), ctx.db(),
                  {QStringLiteral("折扣权限")})) {
    return MinimumDiscount{10, Message{ctx.db().lastError(), QStringLiteral("获取折扣率失败"), MessageIcon::None}};
  }
  if (rs.step()) {
    const QString granted = rs.text(1);
    const QString rate = rs.text(2);
    if (!granted.isEmpty() && granted != QStringLiteral("0") && !rate.isEmpty())
      return MinimumDiscount{double(integerOfText(rate)), std::nullopt};
  }
  return MinimumDiscount{10, std::nullopt};
}

bool discountAllowed(double discount, double minimum) {
  // The tolerance of 1e-7 lets a discount pass that equals the minimum up to floating-point noise,
  // e.g. 8.4999999999 against 8.5.
  return discount >= minimum - 0.0000001;
}

LookupStatus lookUpParty(Database& db, const QString& partyTable, const QString& name) {
  RecordSet rs;
  // The table name comes from the mode's facts, never from typed text.
  if (!rs.prepare(QStringLiteral("select 用户名 from %1 where 用户名=?1").arg(quoteIdentifier(partyTable)), db, {name}))
    return LookupStatus::Failed;
  // Only whether some row matches is reported; the row itself is not read.
  return rs.step() ? LookupStatus::Found : LookupStatus::Missing;
}

QString partyMissingText(const DocumentModeFacts& mode) {
  return QStringLiteral("该") + mode.partyLabel + QStringLiteral("不存在，请重新添加");
}
