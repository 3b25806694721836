#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <atomic>

#include "core/DecimalText.h"

class Database;

// The turnover of a period: what each kind of document and voucher brought in or paid out,
// split into the part still on credit (赊账) and the settled part (已结款).

// One line of the summary.
struct TurnoverSource {
  QString caption;    // "采购付出：", ...
  QString table;      // 采购, 销售, 退货, 换货 or 开单
  QString kind;       // the 类型 the rows must have; "" for 采购 and 销售
  QString amount;     // the column summed
  bool partsContain;  // the settlement parts: 是否结款 containing 赊账 / 已结款 (else equal to)
  bool voucher;       // 开单: one sum, no settlement parts
  bool paidOut;       // shown with a minus sign and taken off the grand total
};

// The eight lines, in the order the summary shows them: 采购, 销售, 供应商退货, 供应商换货,
// 客户退货, 客户换货, 开付款单, 开收款单.
constexpr int kTurnoverLines = 8;
const std::array<TurnoverSource, kTurnoverLines>& turnoverSources();

struct TurnoverSums {
  DecimalAmount total;    // every row of the period whose 是否结款 is not NULL (vouchers: every row)
  DecimalAmount unpaid;   // 赊账
  DecimalAmount settled;  // 已结款
};

struct TurnoverResult {
  std::array<TurnoverSums, kTurnoverLines> lines;
  qint64 rows = 0;        // rows read
  qint64 notNumbers = 0;  // rows whose amount is no number (counted as 0)
  QString error;          // the engine's message when a source could not be read ("" when none)
  bool stopped = false;
};

// Sums the eight sources over the period from < 日期 < to (both ends excluded), exactly. A source
// that cannot be read adds nothing (error tells why); a set stop flag ends the work early.
TurnoverResult computeTurnover(Database& db, qint64 from, qint64 to, const std::atomic<bool>* stop = nullptr);

// The texts the summary shows.
namespace TurnoverText {
// A sum as a value label: "1234567元"; a line paid out shows the amount going out: 100 paid
// gives "-100元", nothing paid "-0元".
QString label(const DecimalAmount& sum, bool paidOut);
// What a line adds to the grand total: its sum, negated for a line paid out.
DecimalAmount signedTotal(const DecimalAmount& sum, bool paidOut);
DecimalAmount grandTotal(const TurnoverResult& result);
// "￥：" + the grand total + "元".
QString grandTotalText(const DecimalAmount& total);
// The note under the total when amounts were no numbers; "" when there were none.
QString notNumbersText(qint64 rows);
// A date of the period as the summary names it: 2024/3/5.
QString dateText(int year, int month, int day);
}  // namespace TurnoverText

// The bar chart of the eight totals.
struct TurnoverChart {
  QStringList captions;  // "销售", "采购", "供应商退货", "客户退货", "供应商换货", "客户换货", "单独收款", "单独付款"
  QList<qint64> values;  // the signed totals' whole parts, in the captions' order
  qint64 maximum = 0;    // the largest of the values
};
TurnoverChart turnoverChart(const TurnoverResult& result);
