/*
 * Builds the fixed table of the five register kinds and finds rows in it by kind text. The four
 * document registers share one builder, which derives their date and paid columns from the
 * position of 是否结款 and their rights from the caption. The voucher register is written out by hand:
 * it lists the 开单 table under another kind name and has no status column. The table is built on
 * first use and lives for the whole run, so pointers from registerKindInfo stay valid.
 */
#include "RegisterKind.h"

#include <array>

namespace {

// Header and search lists are written as '|'-separated UTF-8 text.
QStringList split(const char* text) {
  return QString::fromUtf8(text).split(QLatin1Char('|'));
}

RegisterKindInfo documentRegister(const char* kind, const char* caption, const char* headers, const char* widths,
                                  int statusColumn, const char* nameColumn) {
  RegisterKindInfo info;
  info.kind = QString::fromUtf8(kind);
  info.table = info.kind;
  info.caption = QString::fromUtf8(caption);
  info.headers = split(headers);
  info.widthsSection = QString::fromUtf8(widths);
  info.statusColumn = statusColumn;
  // In every document table, 日期 is two columns after 是否结款, with 备注 between them, and the amount
  // paid is just before 是否结款. For example, 采购 has status 6, paid 5 (实付) and date 8.
  info.dateColumn = statusColumn + 2;
  info.paidColumn = statusColumn - 1;
  // Every document register offers the same search items. Only 姓名 maps to a column that differs by
  // kind (nameColumn), and 内容 searches 详情.
  info.searchItems = split("订单号|姓名|内容|操作员|备注");
  info.searchColumns = {QStringLiteral("订单号"), QString::fromUtf8(nameColumn), QStringLiteral("详情"),
                        QStringLiteral("操作员"), QStringLiteral("备注")};
  // Each right is the caption with a verb in front, for example 导出采购报表 and 清空采购报表.
  info.exportRight = QStringLiteral("导出") + caption;
  info.clearRight = QStringLiteral("清空") + caption;
  return info;
}

RegisterKindInfo voucherRegister() {
  RegisterKindInfo info;
  info.kind = QStringLiteral("收付");
  info.table = QStringLiteral("开单");
  info.caption = QStringLiteral("收据报表");
  info.headers = split("序号|订单号|类型|对象|金额|备注|日期|操作员");
  info.widthsSection = QStringLiteral("收付列表宽");
  // A status column of -1 marks the voucher register for isVoucherRegister. Its export and clear
  // rights stay empty.
  info.statusColumn = -1;
  info.dateColumn = 6;
  info.paidColumn = 4;
  info.searchItems = split("订单号|姓名|操作员|备注");
  info.searchColumns = split("订单号|对象|操作员|备注");
  return info;
}

// A function-local static, built on the first call. Its order is the menu order that registerKinds
// returns.
const std::array<RegisterKindInfo, 5>& table() {
  static const std::array<RegisterKindInfo, 5> kinds{
      documentRegister("采购", "采购报表", "序号|订单号|供应商|详情|总金额(元)|实付(元)|是否结款|备注|日期|操作员",
                       "采购列表宽", 6, "供应商"),
      documentRegister("销售", "销售报表", "序号|订单号|客户|详情|总金额(元)|实收(元)|是否结款|备注|日期|操作员",
                       "销售列表宽", 6, "客户"),
      documentRegister("换货", "换货报表", "序号|订单号|类型|换货人|详情|差价(元)|实收付(元)|是否结款|备注|日期|操作员",
                       "换货列表宽", 7, "换货人"),
      documentRegister("退货", "退货报表", "序号|订单号|类型|退货人|详情|总金额(元)|实退(元)|是否结款|备注|日期|操作员",
                       "退货列表宽", 7, "退货人"),
      voucherRegister(),
  };
  return kinds;
}

}  // namespace

// A linear search on kind text. It returns a pointer into the static table, or nullptr when no
// kind matches.
const RegisterKindInfo* registerKindInfo(const QString& kind) {
  for (const RegisterKindInfo& info : table()) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

QStringList registerKinds() {
  QStringList kinds;
  for (const RegisterKindInfo& info : table()) kinds << info.kind;
  return kinds;
}
