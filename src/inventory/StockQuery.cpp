/*
 * Turns the page's query choices into one SQL listing of 库存 with every value bound, and gives the
 * fixed combo-box items, grid headers and column widths. The key-field index picks a column name
 * from stockKeyFieldItems, and the comparison index picks "大于" or "小于" on 数量. Placeholders are
 * numbered in the order their values join params. Example: field 1, comparison 1, quantity "10"
 * gives a substring condition on 物品名称 bound to ?1 and "数量 > ?2" bound to 10.0.
 */
#include "StockQuery.h"

#include "core/Database.h"
#include "core/LikePattern.h"

QStringList stockKeyFieldItems() {
  return {QStringLiteral("全部"), QStringLiteral("物品名称"), QStringLiteral("简称"),
          QStringLiteral("规格"), QStringLiteral("型号"),     QStringLiteral("备注")};
}

QStringList quantityComparisonItems() {
  return {QStringLiteral("不选"), QStringLiteral("大于"), QStringLiteral("小于")};
}

// Examples: "" and "." fail for want of a digit, "1.2.3" fails at its second point, and " 5" fails
// at the blank.
bool isDecimalNumber(const QString& text) {
  // An optional sign, digits with at most one decimal point, at least one digit in all. Read by
  // hand: an import checks two prices on every line.
  qsizetype i = 0;
  if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
      digits = true;
    } else if (c == QLatin1Char('.') && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::optional<StockStatement> stockQueryStatement(const StockQueryRequest& request) {
  const QStringList fields = stockKeyFieldItems();
  if (request.keyField < 0 || request.keyField >= fields.size()) return std::nullopt;
  // Index 0 is 不选; 1 and 2 are the only comparisons.
  if (request.comparison < 0 || request.comparison > 2) return std::nullopt;

  QStringList conditions;
  QVariantList params;
  if (request.keyField > 0) {
    // The column name comes from the fixed list above, never from typed text.
    params << likeContainsValue(request.keyword);
    conditions << likeContainsCondition(fields[request.keyField], int(params.size()));
  }
  if (request.comparison > 0) {
    if (!isDecimalNumber(request.quantity)) return std::nullopt;
    // Bound as a number, so 数量 is compared by value and not as text.
    params << request.quantity.toDouble();
    // The placeholder's number is the size of params, so it is ?1 without a keyword and ?2 after
    // one.
    conditions << QStringLiteral("数量 %1 ?%2")
                      .arg(request.comparison == 1 ? QLatin1Char('>') : QLatin1Char('<'))
                      .arg(params.size());
  }
  QString sql = QStringLiteral("select * from 库存");
  if (!conditions.isEmpty()) sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" and "));
  return StockStatement{sql, params};
}

std::unique_ptr<RecordSet> openStockItemList(Database& db) {
  auto records = std::make_unique<RecordSet>();
  if (!records->prepare(QStringLiteral("select * from 库存"), db)) return nullptr;
  return records;
}

std::unique_ptr<Statement> openStockQuery(Database& db, const StockQueryRequest& request) {
  const auto statement = stockQueryStatement(request);
  if (!statement) return nullptr;
  auto cursor = std::make_unique<Statement>();
  if (!cursor->prepare(db, statement->sql, statement->params)) return nullptr;
  return cursor;
}

QStringList stockGridHeaders() {
  return {QStringLiteral("序号"),     QStringLiteral("物品名称"), QStringLiteral("物品简称"),
          QStringLiteral("物品规格"), QStringLiteral("物品型号"), QStringLiteral("单位"),
          QStringLiteral("当前数量"), QStringLiteral("成本价"),   QStringLiteral("销售价"),
          QStringLiteral("备注")};
}

QList<int> stockGridWidths(bool administrator) {
  // These are the widths of grid columns 0 to 9, in the order of stockGridHeaders. Only the cost
  // column (7) depends on the role.
  return {70, 150, 150, 150, 150, 80, 100, administrator ? 100 : 0, 80, 150};
}
