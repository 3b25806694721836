#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>

class Database;
class RecordSet;
class Statement;

// The stock listing of the 仓库 page: which rows of 库存 to list for the chosen key field,
// keyword and quantity comparison.

// The items of 组合框库存关键, in order: "全部" lists every row, the others filter by a substring
// of that column.
QStringList stockKeyFieldItems();
// The items of 组合框等号, in order: "不选", "大于", "小于".
QStringList quantityComparisonItems();

struct StockQueryRequest {
  int keyField = 0;    // index into stockKeyFieldItems()
  int comparison = 0;  // index into quantityComparisonItems()
  QString keyword;     // used unless keyField is 0
  QString quantity;    // used when comparison is 1 or 2; must be a decimal number then
};

struct StockStatement {
  QString sql;
  QVariantList params;
};

// True for a decimal number: an optional sign and digits with an optional fraction ("5",
// "-2", "+3.5", "1.", ".5"). Blanks or anything else make it false.
bool isDecimalNumber(const QString& text);

// The statement for a request, every value bound; nothing when the request cannot be listed
// (an unknown field or comparison, or a comparison whose quantity is not a decimal number).
std::optional<StockStatement> stockQueryStatement(const StockQueryRequest& request);

// The prepared listing; nullptr when the statement cannot be made or prepared. The window then
// shows kOpenRecordSetFailed.
std::unique_ptr<Statement> openStockQuery(Database& db, const StockQueryRequest& request);

// Every item of 库存, for the warning window's item list (read by 物品名称). Nothing when the
// statement cannot be prepared (the Database's last error says why).
std::unique_ptr<RecordSet> openStockItemList(Database& db);

inline const QString kOpenRecordSetFailed = QStringLiteral("打开记录集失败");

// The stock grid's columns: header texts and widths of grid columns 0-9 (the cost column's
// width for an administrator; others see it with width 0).
QStringList stockGridHeaders();
QList<int> stockGridWidths(bool administrator);
// Grid columns whose non-empty texts are shown with the unit "元" (成本价 and 销售价).
constexpr int kStockCostColumn = 7;
constexpr int kStockPriceColumn = 8;
