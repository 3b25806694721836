#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Interaction.h"

class AppContext;
class Database;
struct DocumentModeFacts;
struct LineGridFacts;

// The lines and amounts of a document while it is entered: items looked up by name, the stock
// tests of each grid, line totals, the document total, the actual amount after the discount and
// the amount in words, the lowest discount a user may give and the party look-up. Nothing here
// writes to the store.

// A row of 库存 as a document line uses it.
struct LineItem {
  QString name;
  QString size;
  QString model;
  QString unit;
  qint64 quantity = 0;  // the integer of the stored 数量
  QString cost;         // 成本价
  QString price;        // 销售价
};

enum class LookupStatus { Failed, Missing, Found };

struct ItemLookup {
  LookupStatus status = LookupStatus::Missing;
  LineItem item;  // the first row of that name when found
};

// The 库存 row whose 物品名称 is exactly the name.
ItemLookup lookUpItem(Database& db, const QString& name);

// What an item name typed into a line leads to.
struct TypedNameResult {
  enum class Action { ClearName, OpenPicker, Refuse, Fill } action = Action::OpenPicker;
  QString message;    // ClearName and Refuse: what the user is told
  QStringList cells;  // Fill: 物品名称, 规格, 型号, 单位, 数量, 单价 (columns 1-6 of the line)
};
TypedNameResult typedName(const LineGridFacts& grid, const ItemLookup& lookup);

// What a typed quantity leads to in a grid that tests quantities against the stock.
struct QuantityResult {
  enum class Action { Recompute, ClearQuantity, RefuseMissing, RefuseAboveStock } action = Action::Recompute;
  QString message;
};
QuantityResult typedQuantity(const ItemLookup& lookup, const QString& quantityText);

// The cells of a picked item for a line: 物品名称, 规格, 型号, 单位, 数量 "1" and the price of the
// picker's price mode ("采购": 成本价, "销售": 销售价).
QStringList pickedLineCells(const LineItem& item, const QString& priceMode);

// A line total: number(数量) times number(单价), as the text of that number.
QString lineTotalText(const QString& quantity, const QString& price);

// The sum of line totals, exactly (in millionths of a yuan); the document total is that sum
// rounded to one decimal.
double sumOfTotals(const QStringList& totals);

// The document total of a mode from the 总价 texts of each of its grids: the sum rounded to one
// decimal, with a "-" in front for customer returns; for exchanges the difference 换 minus 原.
QString documentTotalText(const DocumentModeFacts& mode, const QList<QStringList>& gridTotals);

// The actual amount: number(total) times number(discount) / 10.
QString actualAmountText(const QString& total, const QString& discount);

// The amount in words of the actual amount text, with "负" for one leading "-"; nothing when the
// text holds "-" in any other way (the label then keeps what it shows).
std::optional<QString> amountWordsText(const QString& actual);

// The lowest discount the current user may set: 0 for an administrator; for others the integer
// of 折扣率 of their "折扣权限" row when that right is granted and the rate is set, else 10.
struct MinimumDiscount {
  double value = 10;
  std::optional<Message> failure;  // the permission table could not be read
};
MinimumDiscount minimumDiscount(AppContext& ctx);
// Whether a discount may be set by a user whose minimum is `minimum`.
bool discountAllowed(double discount, double minimum);

// Whether the party of a document exists in its address book.
LookupStatus lookUpParty(Database& db, const QString& partyTable, const QString& name);
QString partyMissingText(const DocumentModeFacts& mode);

inline const QString kItemQueryFailed = QStringLiteral("查询物品失败");
inline const QString kQuantityQueryFailed = QStringLiteral("查询物品数量失败");
inline const QString kNoStock = QStringLiteral("库存不足");
inline const QString kPartyQueryFailed = QStringLiteral("查询用户失败");
inline const QString kDiscountRefused = QStringLiteral("你没有权限可低于当前折扣");
inline const QString kCreditRefused = QStringLiteral("你没有权限可开赊账单");
