/*
 * Sums the turnover of a period from eight sources described by one fixed table, then turns those
 * sums into label texts, a signed grand total and bar values. computeTurnover runs one query per
 * entry of turnoverSources(), in table order, into the same index of TurnoverResult::lines, so an
 * index names the same source everywhere. TurnoverText and turnoverChart read the sums back by
 * those indices, using each entry's paidOut flag to decide the sign. The table is built on the
 * first call and shared afterwards.
 */
#include "reports/Turnover.h"

#include <QVariantList>
#include <algorithm>

#include "core/Database.h"

namespace {

// Compared as UTF-8 bytes with the store's text; computeTurnover converts them once per
// computation.
const QString kCredit = QStringLiteral("赊账");
const QString kSettled = QStringLiteral("已结款");

bool containsUtf8(std::string_view text, const QByteArray& part) {
  return text.find(std::string_view(part.constData(), size_t(part.size()))) != std::string_view::npos;
}

bool equalsUtf8(std::string_view text, const QByteArray& other) {
  return text == std::string_view(other.constData(), size_t(other.size()));
}

// Index of each chart bar's line in turnoverSources().
constexpr std::array<int, kTurnoverLines> kChartOrder{1, 0, 2, 4, 3, 5, 7, 6};

}  // namespace

const std::array<TurnoverSource, kTurnoverLines>& turnoverSources() {
  // Fields run caption, table, kind, amount, partsContain, voucher, paidOut: 采购 and 开付款单 are paid
  // out, the four 退货/换货 lines test their parts by containment, and the two 开单 lines are vouchers.
  static const std::array<TurnoverSource, kTurnoverLines> sources{{
      {QStringLiteral("采购付出："), QStringLiteral("采购"), QString(), QStringLiteral("实付"), false, false, true},
      {QStringLiteral("销售出货："), QStringLiteral("销售"), QString(), QStringLiteral("实收"), false, false, false},
      {QStringLiteral("供应商退货："), QStringLiteral("退货"), QStringLiteral("供应商退货"), QStringLiteral("实退"),
       true, false, false},
      {QStringLiteral("供应商换货："), QStringLiteral("换货"), QStringLiteral("供应商换货"), QStringLiteral("实收付"),
       true, false, false},
      {QStringLiteral("客户退货："), QStringLiteral("退货"), QStringLiteral("客户退货"), QStringLiteral("实退"), true,
       false, false},
      {QStringLiteral("客户换货："), QStringLiteral("换货"), QStringLiteral("客户换货"), QStringLiteral("实收付"), true,
       false, false},
      {QStringLiteral("开付款单："), QStringLiteral("开单"), QStringLiteral("付款单"), QStringLiteral("金额"), false,
       true, true},
      {QStringLiteral("开收款单："), QStringLiteral("开单"), QStringLiteral("收款单"), QStringLiteral("金额"), false,
       true, false},
  }};
  return sources;
}

TurnoverResult computeTurnover(Database& db, qint64 from, qint64 to, const std::atomic<bool>* stop) {
  TurnoverResult result;
  const QByteArray credit = kCredit.toUtf8();
  const QByteArray settled = kSettled.toUtf8();
  const auto& sources = turnoverSources();
  for (int line = 0; line < kTurnoverLines; ++line) {
    const TurnoverSource& source = sources[size_t(line)];
    // One pass a line: the settlement state comes with each amount and decides which parts it
    // joins, so the total and both parts come from the same rows.
    QString sql =
        QStringLiteral("select %1, %2 from %3 where 日期 > ?1 and 日期 < ?2")
            .arg(source.voucher ? QStringLiteral("''") : QStringLiteral("是否结款"), source.amount, source.table);
    // For a voucher the first column is the literal '', so the amount is column 2 in both query
    // shapes and the state is always empty.
    QVariantList params{from, to};
    // Only document tables drop rows whose 是否结款 is NULL, so their total covers just rows that have
    // a state, while a voucher total takes every row.
    if (!source.voucher) sql += QStringLiteral(" and 是否结款 is not null");
    // 类型 is bound as ?3 only for lines with a kind; 采购 and 销售 read their whole table.
    if (!source.kind.isEmpty()) {
      sql += QStringLiteral(" and 类型 = ?3");
      params << source.kind;
    }
    Statement cursor;
    // A source that cannot be prepared keeps its sums at zero; only the first error is kept and
    // the next line is still read.
    if (!cursor.prepare(db, sql, params)) {
      if (result.error.isEmpty()) result.error = cursor.error();
      continue;
    }
    TurnoverSums& sums = result.lines[size_t(line)];
    while (cursor.next()) {
      // Returns at once with the lines summed so far, the current one partial, and stopped set.
      if (stop && stop->load(std::memory_order_relaxed)) {
        result.stopped = true;
        return result;
      }
      ++result.rows;
      // Columns are numbered from 1 here, as utf8(1) is the first column selected.
      const std::optional<DecimalAmount> amount = DecimalAmount::ofUtf8(cursor.utf8(2));
      if (!amount) {
        // A non-number is counted in rows and notNumbers but added to no sum.
        ++result.notNumbers;
        continue;
      }
      sums.total += *amount;
      if (source.voucher) continue;
      const std::string_view state = cursor.utf8(1);
      // With containment a state holding both words joins both parts; with equality a state such
      // as "赊账 " with a trailing blank joins neither part yet stays in the total.
      if (source.partsContain) {
        if (containsUtf8(state, credit)) sums.unpaid += *amount;
        if (containsUtf8(state, settled)) sums.settled += *amount;
      } else if (equalsUtf8(state, credit)) {
        sums.unpaid += *amount;
      } else if (equalsUtf8(state, settled)) {
        sums.settled += *amount;
      }
    }
    // An error met while stepping is kept only when no earlier source has set one.
    if (!cursor.error().isEmpty() && result.error.isEmpty()) result.error = cursor.error();
  }
  return result;
}

namespace TurnoverText {

QString label(const DecimalAmount& sum, bool paidOut) {
  // Lines taken in are shown as summed; for a paid-out line a purchase sum of -30 shows "30元",
  // money coming back.
  if (!paidOut) return sum.text() + QStringLiteral("元");
  // The amount going out, with its sign: a negative purchase sum is money coming back.
  if (sum.isZero()) return QStringLiteral("-0元");
  return (-sum).text() + QStringLiteral("元");
}

DecimalAmount signedTotal(const DecimalAmount& sum, bool paidOut) {
  return paidOut ? -sum : sum;
}

DecimalAmount grandTotal(const TurnoverResult& result) {
  // Sales of 1000, purchases of 400 and a 开付款单 total of 100, the rest zero, give 1000 − 400 − 100
  // = 500.
  DecimalAmount total;
  const auto& sources = turnoverSources();
  for (int line = 0; line < kTurnoverLines; ++line)
    total += signedTotal(result.lines[size_t(line)].total, sources[size_t(line)].paidOut);
  return total;
}

QString grandTotalText(const DecimalAmount& total) {
  return QStringLiteral("￥：") + total.text() + QStringLiteral("元");
}

QString notNumbersText(qint64 rows) {
  // No note at all when every amount was a number.
  if (rows <= 0) return {};
  return QStringLiteral("其中%1条单据的金额不是数字，按0计算").arg(rows);
}

QString dateText(int year, int month, int day) {
  return QStringLiteral("%1/%2/%3").arg(year).arg(month).arg(day);
}

}  // namespace TurnoverText

TurnoverChart turnoverChart(const TurnoverResult& result) {
  static const QStringList captions{QStringLiteral("销售"),       QStringLiteral("采购"),
                                    QStringLiteral("供应商退货"), QStringLiteral("客户退货"),
                                    QStringLiteral("供应商换货"), QStringLiteral("客户换货"),
                                    QStringLiteral("单独收款"),   QStringLiteral("单独付款")};
  TurnoverChart chart;
  chart.captions = captions;
  const auto& sources = turnoverSources();
  for (int line : kChartOrder) {
    const DecimalAmount total =
        TurnoverText::signedTotal(result.lines[size_t(line)].total, sources[size_t(line)].paidOut);
    // integerPart drops the decimals, so 12.99 becomes a bar of 12.
    chart.values << total.integerPart();
  }
  // values always has eight entries, so max_element never returns end.
  chart.maximum = *std::max_element(chart.values.cbegin(), chart.values.cend());
  return chart;
}
