#pragma once

#include <QList>
#include <QString>
#include <array>

#include "core/DocumentKind.h"

// The six trade documents that the document window enters: purchase, sale, customer and supplier
// returns, customer and supplier exchanges. Everything that differs between them is one row of
// facts here; the window, the line handling and the submission read that row and never ask which
// mode they are in.

// Which line grid of the window a line belongs to.
enum class LineGridRole {
  Single,  // 高级表格通用: the one grid of a purchase, sale or return
  Back,    // 高级表格原: the items that go back in an exchange
  Given,   // 高级表格换: the items given in exchange
};

// Which stock price a line takes.
enum class PriceColumn { Cost, Sale };  // 成本价, 销售价

// The facts of one line grid of a mode.
struct LineGridFacts {
  LineGridRole role = LineGridRole::Single;
  QString objectName;                          // 高级表格通用, 高级表格原 or 高级表格换
  QString nameHeader;                          // "物品名称", "原物品名称" or "换物品名称"
  QString sizeHeader;                          // "物品规格", ...
  QString modelHeader;                         // "物品型号", ...
  QString pickerPriceMode;                     // "采购" or "销售": the price an item picked for this grid brings
  QString pickerTarget;                        // "通用", "客户换货-原", ...
  bool refuseTypedWithoutStock = false;        // a typed item whose stock is below 1 is refused
  PriceColumn typedPrice = PriceColumn::Sale;  // the price a typed item brings
  bool quantityTest = false;                   // a quantity above the stock is refused while it is typed
  int stockSign = 1;                           // +1 a line raises the stock, -1 lowers it
  bool testStockOnSubmit = false;              // the stock must cover the line when the document is stored

  // Texts of the failed steps while the document is stored.
  QString queryFailure;  // a plain message
  QString updateFailureTitle;
  QString movementFailureTitle;
};

// How a failure of the document row is told.
struct DocumentRowFailure {
  QString title;           // empty: the message box has no title of its own
  QString errorLogPrefix;  // not empty: also logged under "错误", this text followed by the statement
};

struct DocumentModeFacts {
  QString mode;  // the mode text: "采购", "销售", "客户退货", "客户换货", "供应商退货", "供应商换货"
  DocumentKind kind = DocumentKind::Purchase;
  QString title;               // "采 购 入 库 单", ...
  QString partyLabel;          // "供应商" or "客户"
  QString partyTable;          // the address book of the party: 供应商 or 客户
  QString creditPermission;    // "采购赊账", ...
  QString refusal;             // shown when the user may not enter this document
  QList<LineGridFacts> grids;  // one grid, or the two of an exchange (原 first)
  bool exchange = false;
  bool negativeTotal = false;  // customer returns show their total with a "-" in front
  bool purchaseCost = false;   // a purchase sets 成本价 of its items to the line's price
  int warningGrid = 0;         // the grid whose items the stock warning check looks at

  QString documentTable;  // 采购, 销售, 退货 or 换货
  QString typeText;       // 类型 of the row; empty where the table has no such column
  QString partyColumn;
  QString totalColumn;
  QString actualColumn;
  QString logSentence;  // after the account name, before the order number
  DocumentRowFailure rowFailure;
  QString movementErrorLogPrefix;  // not empty: a failed movement row is also logged under "错误"

  const LineGridFacts* grid(LineGridRole role) const;
};

// The facts of a mode text; nullptr for any other text.
const DocumentModeFacts* documentModeFacts(const QString& mode);
// The six modes in the order of their kinds.
const std::array<DocumentModeFacts, 6>& documentModes();

// The grid that receives an item picked in the item picker: 高级表格原 or 高级表格换 for the
// exchange targets of the matching price mode, 高级表格通用 otherwise; nothing when the price mode
// is neither "采购" nor "销售".
bool pickerTargetGrid(const QString& priceMode, const QString& target, LineGridRole* role);
