#include "reports/PeriodSales.h"

#include <QVariantList>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/Database.h"

namespace {

// Hash and equality that look strings up by string_view, so a name read from the store is
// looked up without making a string of it first.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

QString fromUtf8(std::string_view s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The leading whole number of a quantity as the store hands it over ("12", "-3", " 7个"); nothing
// when the text does not start with one. A decimal part is dropped.
std::optional<qint64> leadingQuantity(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= 0x09 && s[i] <= 0x0D))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !(isDigit(s[i]) || (s[i] == '.' && i + 1 < s.size() && isDigit(s[i + 1])))) {
    return std::nullopt;
  }
  qint64 value = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (value < (std::numeric_limits<qint64>::max() - 9) / 10) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

}  // namespace

PeriodSalesResult computePeriodSales(Database& db, qint64 from, qint64 to, const std::atomic<bool>* stop) {
  PeriodSalesResult result;
  Statement cursor;
  // Table order: the names are listed in the order of their first movement.
  if (!cursor.prepare(db,
                      QStringLiteral("select 物品名称, 简称, 规格, 型号, 单位, 数量 from 出入库记录 "
                                     "where 日期 > ?1 and 日期 < ?2 order by rowid"),
                      QVariantList{from, to})) {
    result.error = cursor.error();
    return result;
  }
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> lineOf;
  // The unit of each line's last movement, kept as read and turned into text at the end.
  std::vector<std::string> lastUnits;
  while (cursor.next()) {
    if (stop && stop->load(std::memory_order_relaxed)) {
      result.stopped = true;
      return result;
    }
    ++result.movements;
    const std::string_view name = cursor.utf8(1);
    const std::string_view unit = cursor.utf8(5);
    std::optional<qint64> quantity = leadingQuantity(cursor.utf8(6));
    if (!quantity) {
      ++result.notNumbers;
      quantity = 0;
    }
    auto found = lineOf.find(name);
    if (found == lineOf.end()) {
      lineOf.emplace(std::string(name), result.lines.size());
      PeriodSalesLine line;
      line.name = fromUtf8(name);
      line.abbreviation = fromUtf8(cursor.utf8(2));
      line.size = fromUtf8(cursor.utf8(3));
      line.model = fromUtf8(cursor.utf8(4));
      line.unit = fromUtf8(unit);
      line.quantity = *quantity;
      result.lines.push_back(std::move(line));
      lastUnits.emplace_back(unit);
      continue;
    }
    result.lines[found->second].quantity += *quantity;
    std::string& last = lastUnits[found->second];
    if (last != unit) last.assign(unit);
  }
  if (!cursor.error().isEmpty()) result.error = cursor.error();
  for (size_t i = 0; i < result.lines.size(); ++i) result.lines[i].lastUnit = fromUtf8(lastUnits[i]);
  return result;
}

const QStringList& periodSalesHeaders() {
  static const QStringList headers{QStringLiteral("序号"),        QStringLiteral("物品名称"), QStringLiteral("简称"),
                                   QStringLiteral("规格"),        QStringLiteral("型号"),     QStringLiteral("单位"),
                                   QStringLiteral("区间销售数量")};
  return headers;
}

const QList<int>& periodSalesWidths() {
  static const QList<int> widths{70, 170, 170, 170, 170, 170, 170};
  return widths;
}

QStringList periodSalesRow(const PeriodSalesLine& line, qint64 number) {
  return {QString::number(number), line.name, line.abbreviation, line.size, line.model, line.unit, line.quantityText()};
}

QString periodSalesDoneText(const PeriodSalesResult& result) {
  if (result.notNumbers <= 0) return QStringLiteral("计算完毕");
  return QStringLiteral("计算完毕\r\n其中%1条出入库记录的数量不是数字，按0计算").arg(result.notNumbers);
}
