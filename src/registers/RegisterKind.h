#pragma once

#include <QString>
#include <QStringList>

// One register per kind of stored document: "采购", "销售", "换货", "退货" and "收付" (the receipt
// and payment vouchers of 开单). Everything that differs between the registers is one row of
// this table; the window, the searches, the export and the clear read the same row.
struct RegisterKindInfo {
  QString kind;               // "采购" ... "收付"
  QString table;              // the table listed: 采购, 销售, 换货, 退货 or 开单
  QString caption;            // the main window's menu item, "采购报表" ... "收据报表"
  QStringList headers;        // grid column texts, column 0 "序号" included
  QString widthsSection;      // the 配置.ini section of the column widths, "采购列表宽" ...
  int statusColumn = -1;      // grid column of 是否结款; -1 for the vouchers
  int dateColumn = 0;         // grid column of 日期
  int paidColumn = 0;         // grid column of the amount paid (金额 for the vouchers)
  QStringList searchItems;    // the items of the search column box, in order
  QStringList searchColumns;  // the table column behind each item
  QString exportRight;        // the right that export needs; empty: none
  QString clearRight;         // the right that clearing needs; empty: level 管理员 only

  bool isVoucherRegister() const { return statusColumn < 0; }
  int columnCount() const { return int(headers.size()); }
  // The file name the export proposes: the menu item's text with ".csv".
  QString exportFileName() const { return caption + QStringLiteral(".csv"); }
};

// The row of a kind; nullptr for a text that names no register.
const RegisterKindInfo* registerKindInfo(const QString& kind);
// The five kinds in menu order.
QStringList registerKinds();

// Status text of a document sold or bought on credit.
inline const QString kCreditStatus = QStringLiteral("赊账");
