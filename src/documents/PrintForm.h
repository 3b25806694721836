#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/AppContext.h"

// The printable forms of a stored document and of a receipt or payment voucher, described as a
// grid: cell texts, merged blocks, row heights, column widths and the look of cells. Building the
// description needs no window; the print window and the voucher window hand it to their grid,
// which shows, prints and previews it.

// A block of form cells, corners included; rows and columns count from 0.
struct FormRange {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;

  static FormRange cell(int row, int column) { return {row, column, row, column}; }
  static FormRange row(int row, int left, int right) { return {row, left, row, right}; }
  bool contains(int r, int c) const { return r >= top && r <= bottom && c >= left && c <= right; }
  bool operator==(const FormRange&) const = default;
};

enum class FormAlign { Default, Left, Centre };

// The look of a block of cells where it differs from the plain cell (black text of the grid's
// font, left aligned, one line). Colours are Windows colour numbers, 0xBBGGRR: 0xFF0000 is blue,
// 0x0000FF red.
struct FormFormat {
  FormRange range;
  std::optional<quint32> textColour;
  int fontHeight = 0;  // pixels; 0: the grid's font
  FormAlign align = FormAlign::Default;
  bool wordWrap = false;
};

struct PrintFormGrid {
  int rowCount = 0;
  int columnCount = 0;
  // The first rows stay fixed: they head every printed page and are never edited in place.
  int fixedRowCount = 0;
  std::vector<int> columnWidths;  // one per column
  std::vector<int> rowHeights;    // one per row
  QList<QStringList> cells;       // rowCount rows of columnCount texts
  QList<FormRange> merges;
  QList<FormFormat> formats;  // a later format wins over an earlier one where both set something

  QString text(int row, int column) const;
  int rowHeight(int row) const;
  // The merged block that holds the cell, if any.
  std::optional<FormRange> mergeAt(int row, int column) const;
  std::optional<quint32> textColourAt(int row, int column) const;
  int fontHeightAt(int row, int column) const;
  FormAlign alignAt(int row, int column) const;
  bool wordWrapAt(int row, int column) const;

  // Building.
  void resize(int rows, int columns, int defaultRowHeight);
  void setText(int row, int column, const QString& text);
  void merge(const FormRange& range) { merges.append(range); }
  void format(const FormFormat& f) { formats.append(f); }
};

// What the document form shows.
struct PrintFormData {
  QString titleKind;  // "采购", "销售", "客户退货", "供应商退货", "客户换货" or "供应商换货"
  QString orderNumber;
  QString counterpart;
  QString detailText;
  QString actualAmount;
  QString amountInWords;  // simplified numerals, "负" in front of a negative amount
  QString remark;
  QString maker;
  // Only from a register row:
  QString status;       // 是否结款: "赊账" or "已结款"
  QString type;         // 类型 of a return or exchange
  QString table;        // the document table the row belongs to ("采购", "销售", "退货", "换货")
  QString creditRight;  // the right that lets a user settle it
};

// What the voucher form shows.
struct VoucherFormData {
  bool payment = false;  // 付款单; otherwise 收款单
  QString orderNumber;
  QString dateText;  // as shown after "日期："
  QString counterpart;
  QString amount;
  QString remark;
  QString operatorName;
  // After the amount is typed in the voucher window, the body shows "元" after the amount.
  bool yuanAfterAmount = false;
};

// The facts of one voucher kind, by whether it is a payment.
QString voucherTitle(bool payment);          // "付款单" / "收款单"
QString voucherOpeningPhrase(bool payment);  // "   今付给      " / "   今收到      "

// The line of the print header: company, address and contact, four spaces between.
QString printHeaderLine(const PrintHeader& header);

// The voucher body: the opening phrase, the counterpart, the amount in figures and in capital
// money words, the remark.
QString voucherBodyText(const VoucherFormData& data);

// The document form: the head (title, number, header line, counterpart and the time of printing,
// the column headings), one blue row per detail line (an exchange's returned lines, the separator,
// the lines given), the remark and the foot with the maker and the amounts in red.
PrintFormGrid documentForm(const PrintFormData& data, const PrintHeader& header, const QString& printTime);

// The voucher form: 6 rows of 7 columns, each 100 wide; fixedRows rows fixed.
PrintFormGrid voucherForm(const VoucherFormData& data, const PrintHeader& header, int fixedRows);

// The text of the separator row of an exchange.
QString exchangeSeparatorText();

// The amount in words of a document opened from a register: the simplified-numeral money words of
// the amount; for returns and exchanges an amount written as "-" and a number gives "负" and the
// words of that number.
QString registerAmountInWords(const QString& registerKind, const QString& amountText);

// The form data of a register row (cell texts by column index, 0 the row number) of the register
// kinds "采购", "销售", "换货" and "退货". Nothing for other kinds.
std::optional<PrintFormData> printFormDataOfRegisterRow(const QString& registerKind, const QStringList& row);

// The voucher form data of a row of the "收付" register: 1 订单号, 2 类型, 3 对象, 4 金额, 5 备注,
// 6 日期 as listed, 7 操作员.
VoucherFormData voucherFormDataOfRegisterRow(const QStringList& row);

// Settles a document on credit: its rows in the form's table get 是否结款 "已结款" and the settling
// account as 操作员; the log row follows. On failure the engine's message under "修改失败" and
// nothing is logged.
Outcome settleDocument(AppContext& ctx, const PrintFormData& data);
